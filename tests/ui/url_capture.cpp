/*
 * Sets up both routes on construction and undoes them on destruction, keeping the scheme list so
 * that the same handlers are removed; each route appends to Opened in arrival order.
 */
#include "tests/ui/url_capture.h"

#include "platform/open_url/OpenViewURL.h"

#include <QDesktopServices>

UrlCapture::UrlCapture(QStringList Schemes) : FSchemes(std::move(Schemes))
{
    SetAddressReceiver([this](const QString& URL) { Opened.append(URL); });
    for (const QString& scheme : FSchemes)
        QDesktopServices::setUrlHandler(scheme, this, "Open");
}

UrlCapture::~UrlCapture()
{
    SetAddressReceiver(nullptr);
    for (const QString& scheme : FSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCapture::Open(const QUrl& URL)
{
    Opened.append(URL.toString());
}
