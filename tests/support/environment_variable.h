/*
 * Keeps a variable's value and whether it was set, so that the destructor can tell empty from
 * unset.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Restores an environment variable as it was.
class EnvironmentVariable {
public:
    explicit EnvironmentVariable(const char* Name) : FName(Name), FSet(qEnvironmentVariableIsSet(Name)), FValue(qgetenv(Name)) {}
    ~EnvironmentVariable()
    {
        if (FSet)
            qputenv(FName, FValue);
        else
            qunsetenv(FName);
    }
    EnvironmentVariable(const EnvironmentVariable&) = delete;
    EnvironmentVariable& operator=(const EnvironmentVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive this object.
    const char* FName;
    bool FSet;
    QByteArray FValue;
};
