// The update check: once per start, between the configuration and playback,
// the station's update document is read and, when it names a newer build than
// this one, the update notice opens over the window without blocking it.
// The fetch runs off the UI thread; the document is read on the UI thread.
#include "ui/main/Unit1.h"

#include "core/address_kind.h"
#include "core/app_error.h"
#include "core/document_limits.h"
#include "core/log_categories.h"
#include "core/screen_fit_rules.h"
#include "core/update_document.h"
#include "core/version_order.h"
#include "ui/update/Unit2.h"

#include <QScreen>
#include <QStringList>

void TForm1::CheckForUpdate(std::function<void()> Then)
{
    NetHTTPRequest1.FetchTexts(Work.DocumentFetches, {Station.UpdateURL()}, {DocumentLimits::UpdateDocument},
                               [this, then = std::move(Then)](const std::vector<TFetchedText>& Outcomes) {
                                   // On the UI thread. A Version or line that cannot be read ends
                                   // here with its error, and what was to follow does not run.
                                   ApplyUpdateDocument(Outcomes.front());
                                   if (then)
                                       then();
                               });
}

void TForm1::ApplyUpdateDocument(const TFetchedText& Outcome)
{
    const QString address = Outcome.URL;
    // The status code is not examined: an error page that parses is read like an update document.
    // The configuration document goes; nothing reads it after the walk.
    if (const QString failure = ReadFetchedDocument(Outcome, XMLData); !failure.isEmpty()) {
        // No update document: start-up goes on without a word to the listener.
        qCWarning(LogConfig).noquote() << "No update check with" << AddressForLog(address) << "-"
                                        << MessageForLog(failure, address);
        XMLData.SetActive(false);
    }
    // A Version or line holding markup ends the reload with its error.
    const TUpdateAnnouncement update = ReadUpdateDocument(XMLData);
    if (!update.Newer) {
        qCDebug(LogConfig).noquote() << "The update document names no newer build than"
                                     << PlayerBuildNumber
                                     << QStringLiteral("(its Version is %1)").arg(update.Version);
        return;
    }
    qCInfo(LogConfig).noquote() << "The update document announces build" << update.Version;

    auto* notice = new TUpdateForm(this);
    // All lines at once: the notice's text is laid out once, however long the document.
    notice->UpdateMsg->SetLines(update.Lines);

    // Sized from the window's client area (360 by 591 gives 310 by 391) and
    // centred on the window as the desktop shows it; but never larger than the
    // screen's free area, nor partly off it, so its Close button can be reached.
    const QRect area = NoticeArea(QSize(int(Width()) - 50, int(Height()) - 200), frameGeometry(),
                                  screen()->availableGeometry());
    notice->SetClientSize(area.width(), area.height());
    notice->move(area.topLeft());
    // Not modal: start-up goes on while the notice is open.
    notice->show();
}
