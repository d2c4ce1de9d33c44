#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the player. Its message is what the listener sees:
// either in the status line (a failed fetch) or in the error report (a document
// that cannot be applied), so it is written for people, not for logs.
class EAppError : public std::runtime_error {
public:
    explicit EAppError(const QString& Message)
        : std::runtime_error(Message.toStdString()), FMessage(Message) {}

    const QString& Message() const noexcept { return FMessage; }

private:
    QString FMessage;
};

// The message of any exception as text for the listener.
inline QString MessageOf(const std::exception& Error)
{
    if (const auto* appError = dynamic_cast<const EAppError*>(&Error))
        return appError->Message();
    return QString::fromUtf8(Error.what());
}
