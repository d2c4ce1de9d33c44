#include "ui/toolkit/web_browser.h"

#include "core/address_rules.h"

#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// A page that follows only the addresses the browser would load itself.
class TWebBrowserPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& URL, NavigationType, bool IsMainFrame) override
    {
        // Frames inside a page may load what the page itself may.
        return !IsMainFrame || IsWebPageAddress(URL.toString());
    }
};

}  // namespace

TWebBrowser::TWebBrowser(QWidget* Parent) : TControl(Parent)
{
}

TWebBrowser::~TWebBrowser() = default;

bool TWebBrowser::EngineCanStart()
{
#ifdef Q_OS_UNIX
    // As root with the sandbox on, the engine ends the whole program when it starts.
    if (geteuid() == 0)
        return qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
               qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
#endif
    return true;
}

void TWebBrowser::Navigate(const QString& URL)
{
    if (!IsWebPageAddress(URL))
        return;
    FURL = URL;
    if (FView || isVisible())
        ShowPage();
}

void TWebBrowser::ShowPage()
{
    if (!FView) {
        if (FURL.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0 || !EngineCanStart())
            return;
        FView = new QWebEngineView(this);
        FView->setPage(new TWebBrowserPage(FView));
        FView->setFocusPolicy(focusPolicy());
        FView->setGeometry(rect());
        FView->show();
    }
    FView->setUrl(QUrl(FURL, QUrl::TolerantMode));
}

void TWebBrowser::showEvent(QShowEvent* Event)
{
    TControl::showEvent(Event);
    // A page asked for while the browser was hidden loads now.
    if (!FView)
        ShowPage();
}

void TWebBrowser::BoundsChanged()
{
    if (FView)
        FView->setGeometry(rect());
}
