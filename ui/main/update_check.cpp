// The update check: once per start, between the configuration and playback,
// the station's update document is read and, when it names a newer build than
// this one, the update notice opens over the window without blocking it.
// UI thread; the fetch blocks it for at most the client's time-outs.
#include "ui/main/Unit1.h"

#include "core/version_order.h"
#include "ui/update/Unit2.h"

#include <QStringList>

void TForm1::CheckForUpdate()
{
    try {
        // The status code is not examined: an error page that parses is read like an update document.
        const TNetHTTPRequest::TResponse response =
            NetHTTPRequest1.Get(StationBaseURL + QStringLiteral("livedata/radioplayerupdate.xml"));
        // The configuration document goes; nothing reads it after the walk.
        XMLData.SetXML(response.ContentAsString);
        XMLData.SetActive(true);
    } catch (const std::exception&) {
        // No update document: start-up goes on without a word.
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
    // All lines at once: the notice's text is laid out once, however long the document.
    notice->UpdateMsg->SetLines(lines);

    // Sized from the window's client area (360 by 591 gives 310 by 391) and
    // centred on the window as the desktop shows it.
    notice->SetClientSize(int(Width()) - 50, int(Height()) - 200);
    const QRect window = frameGeometry();
    notice->move(window.x() + (window.width() - notice->width()) / 2,
                 window.y() + (window.height() - notice->height()) / 2);
    // Not modal: start-up goes on while the notice is open.
    notice->show();
}
