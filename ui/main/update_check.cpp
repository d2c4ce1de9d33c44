// The update check: once per start, between the configuration and playback,
// the station's update document is read and, when it names a newer build than
// this one, the update notice opens over the window without blocking it.
// UI thread; the fetch blocks it for at most the client's time-outs.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/log_categories.h"
#include "core/update_document.h"
#include "core/version_order.h"
#include "ui/update/Unit2.h"

void TForm1::CheckForUpdate()
{
    const QString address = StationBaseURL + QStringLiteral("livedata/radioplayerupdate.xml");
    try {
        // The status code is not examined: an error page that parses is read like an update document.
        const TNetHTTPRequest::TResponse response = NetHTTPRequest1.Get(address);
        if (response.StatusCode != 200)
            qCInfo(LogConfig).noquote() << "The update document" << AddressForLog(address) << "answered HTTP status"
                                        << response.StatusCode;
        // The configuration document goes; nothing reads it after the walk.
        XMLData.SetXML(response.ContentAsString);
        XMLData.SetActive(true);
    } catch (const std::exception& error) {
        // No update document: start-up goes on without a word to the listener.
        qCWarning(LogConfig).noquote() << "No update check with" << AddressForLog(address) << "-"
                                        << MessageForLog(MessageOf(error), address);
        XMLData.SetActive(false);
    }
    // A Version or line holding markup ends the reload with its error.
    const TUpdateAnnouncement update = ReadUpdateDocument(XMLData);
    if (!update.Newer) {
        qCDebug(LogConfig).noquote() << "The update document names no newer build than"
                                     << PlayerBuildNumber << "(Version" << update.Version << ")";
        return;
    }
    qCInfo(LogConfig).noquote() << "The update document announces build" << update.Version;

    auto* notice = new TUpdateForm(this);
    for (const QString& line : update.Lines)
        notice->UpdateMsg->AddLine(line);

    // Sized from the window's client area (360 by 591 gives 310 by 391) and
    // centred on the window as the desktop shows it.
    notice->SetClientSize(int(Width()) - 50, int(Height()) - 200);
    const QRect window = frameGeometry();
    notice->move(window.x() + (window.width() - notice->width()) / 2,
                 window.y() + (window.height() - notice->height()) / 2);
    // Not modal: start-up goes on while the notice is open.
    notice->show();
}
