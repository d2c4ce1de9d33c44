#include "tests/ui/url_capture.h"

#include <QDesktopServices>

UrlCapture::UrlCapture(QStringList Schemes) : FSchemes(std::move(Schemes))
{
    for (const QString& scheme : FSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "Open");
}

UrlCapture::~UrlCapture()
{
    for (const QString& scheme : FSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCapture::Open(const QUrl& URL)
{
    Opened.append(URL.toString());
}
