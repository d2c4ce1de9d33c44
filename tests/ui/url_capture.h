#pragma once

// Stands in for the desktop for as long as it lives, and records every address
// handed to it: through OpenURL, exactly as OpenURL gives it, and through
// QDesktopServices for the given schemes, so an address that took that way
// round the checks is seen too.

#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCapture : public QObject {
    Q_OBJECT
public:
    explicit UrlCapture(QStringList Schemes = {QStringLiteral("http"), QStringLiteral("https"),
                                               QStringLiteral("mailto"), QStringLiteral("ftp"),
                                               QStringLiteral("file"), QStringLiteral("javascript"),
                                               QStringLiteral("tel")});
    // The handlers are unset before this object goes.
    ~UrlCapture() override;

    QStringList Opened;

public slots:
    void Open(const QUrl& URL);

private:
    QStringList FSchemes;
};
