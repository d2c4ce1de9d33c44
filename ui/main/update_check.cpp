// The update check: once per start, between the configuration and playback,
// the station's update document is read and, when it names a newer build than
// this one, the update notice opens over the window without blocking it.
// The fetch runs off the UI thread; the document is read on the UI thread.
#include "ui/main/Unit1.h"

#include "core/app_error.h"
#include "core/log_categories.h"
#include "core/version_order.h"
#include "ui/main/document_limits.h"
#include "ui/update/Unit2.h"

#include <QStringList>

void TForm1::CheckForUpdate(std::function<void()> Then)
{
    FetchTexts(DocumentFetches, {StationBaseURL + QStringLiteral("livedata/radioplayerupdate.xml")},
               DocumentLimits::UpdateDocument,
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
    try {
        if (!Outcome.Received)
            throw EAppError(Outcome.Error);
        // The status code is not examined: an error page that parses is read like an update document.
        // The configuration document goes; nothing reads it after the walk.
        XMLData.SetXML(Outcome.Text);
        XMLData.SetActive(true);
    } catch (const std::exception& error) {
        // No update document: start-up goes on without a word.
        qCInfo(LogConfig) << "No update document:" << MessageOf(error);
        XMLData.SetActive(false);
    }
    if (!XMLData.Active() || XMLData.IsEmpty())
        return;

    // From here on a Version or line holding markup ends the reload with its error.
    const TXMLNode root = XMLData.DocumentElement();
    if (!AnnouncesNewerBuild(root.ChildNode(QStringLiteral("Version")).Text()))
        return;

    // Every child after the first is one line, whatever its name; read them
    // all before the window exists, so that an unreadable one leaves none behind.
    QStringList lines;
    const int count = root.ChildCount();
    for (int i = 1; i < count; ++i)
        lines.append(root.Child(i).Text());

    auto* notice = new TUpdateForm(this);
    for (const QString& line : lines)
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
