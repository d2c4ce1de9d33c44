#pragma once

// Stands in for the desktop's handlers of the given schemes for as long as it
// lives, and records every address QDesktopServices hands over.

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
