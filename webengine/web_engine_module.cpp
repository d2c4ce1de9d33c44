/*
 * Builds the browser view that the player embeds for its in-app page. CreateView wraps a
 * QWebEngineView whose page asks the caller's address rule before the main frame navigates. The
 * caller works through IWebView alone: it places the widget, loads an address and sets a failure
 * handler. When the render process ends, the page's signal becomes an English sentence passed to
 * that handler.
 */
#include "webengine/web_engine_module.h"

#include <QWebEnginePage>
#include <QWebEngineView>

#include <utility>

namespace {

// A page that follows only the addresses the browser would load itself.
class TRuledPage : public QWebEnginePage {
public:
    // MayLoad must be callable, since each main-frame request calls it without a check.
    TRuledPage(IWebEngineModule::TAddressRule MayLoad, QObject* Parent)
        : QWebEnginePage(Parent), FMayLoad(std::move(MayLoad))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl& URL, NavigationType, bool IsMainFrame) override
    {
        // Frames inside a page may load what the page itself may.
        return !IsMainFrame || FMayLoad(URL);
    }

private:
    IWebEngineModule::TAddressRule FMayLoad;
};

// The engine's reason, in the words the page shows to the listener.
QString TerminationReason(QWebEnginePage::RenderProcessTerminationStatus Status, int ExitCode)
{
    switch (Status) {
    case QWebEnginePage::NormalTerminationStatus:
        return QStringLiteral("the web engine's page process ended (exit code %1)").arg(ExitCode);
    case QWebEnginePage::AbnormalTerminationStatus:
        return QStringLiteral("the web engine's page process ended abnormally (exit code %1)").arg(ExitCode);
    case QWebEnginePage::CrashedTerminationStatus:
        return QStringLiteral("the web engine's page process crashed (exit code %1)").arg(ExitCode);
    case QWebEnginePage::KilledTerminationStatus:
        return QStringLiteral("the web engine's page process was killed (exit code %1)").arg(ExitCode);
    }
    // Reached only for a status outside the four above. As an example, a crash with code 11
    // returns earlier with "crashed (exit code 11)".
    return QStringLiteral("the web engine's page process stopped (exit code %1)").arg(ExitCode);
}

class TEngineView : public QWebEngineView, public IWebView {
public:
    TEngineView(QWidget* Parent, IWebEngineModule::TAddressRule MayLoad) : QWebEngineView(Parent)
    {
        // Installed before the connect below, because page() must return this page for its signal
        // to be heard. The view, as parent, deletes it.
        setPage(new TRuledPage(std::move(MayLoad), this));
        connect(page(), &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus Status, int ExitCode) {
                    // Read when the signal arrives, so a handler set or replaced after
                    // construction counts; with none set, the report is dropped.
                    if (FFailed)
                        FFailed(TerminationReason(Status, ExitCode));
                });
    }

    QWidget* Widget() override { return this; }
    void Load(const QUrl& URL) override { setUrl(URL); }
    QUrl URL() const override { return url(); }
    void SetFailureHandler(std::function<void(const QString& Reason)> Handler) override
    {
        FFailed = std::move(Handler);
    }

private:
    std::function<void(const QString& Reason)> FFailed;
};

}  // namespace

IWebView* TWebEngineModule::CreateView(QWidget* Parent, TAddressRule MayLoad)
{
    // A non-null Parent owns the view and deletes it.
    return new TEngineView(Parent, std::move(MayLoad));
}
