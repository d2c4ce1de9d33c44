#include "ui/toolkit/web_browser.h"

#include "core/address_rules.h"
#include "ui/toolkit/web_engine_loader.h"

#include <QLabel>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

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

QWidget* TWebBrowser::View() const
{
    return FViewWidget.data();
}

QUrl TWebBrowser::ViewURL() const
{
    return FViewWidget ? FView->URL() : QUrl();
}

bool TWebBrowser::IsBlank() const
{
    return FURL.compare(QLatin1String("about:blank"), Qt::CaseInsensitive) == 0;
}

void TWebBrowser::Navigate(const QString& URL)
{
    if (!IsWebPageAddress(URL))
        return;
    FURL = URL;
    if (FViewWidget || FUnavailableMessage || isVisible())
        ShowPage();
}

void TWebBrowser::ShowPage()
{
    if (FUnavailableMessage)
        FUnavailableMessage->setVisible(!IsBlank());
    if (!FViewWidget) {
        if (IsBlank() || !EngineCanStart())
            return;
        IWebEngineModule* module = TWebEngineLoader::Module();
        if (!module) {
            ShowUnavailableMessage();
            return;
        }
        FView = module->CreateView(this, [](const QUrl& Address) { return IsWebPageAddress(Address.toString()); });
        FViewWidget = FView->Widget();
        FViewWidget->setFocusPolicy(focusPolicy());
        FViewWidget->setGeometry(rect());
        FViewWidget->show();
    }
    FView->Load(QUrl(FURL, QUrl::TolerantMode));
}

void TWebBrowser::ShowUnavailableMessage()
{
    if (!FUnavailableMessage) {
        FUnavailableMessage = new QLabel(
            tr("This page cannot be shown here: the player's web page component is missing. "
               "Reinstalling the player brings it back."),
            this);
        FUnavailableMessage->setObjectName(QStringLiteral("WebPageUnavailable"));
        FUnavailableMessage->setAlignment(Qt::AlignCenter);
        FUnavailableMessage->setWordWrap(true);
        FUnavailableMessage->setMargin(12);
        FUnavailableMessage->setGeometry(rect());
    }
    FUnavailableMessage->show();
}

void TWebBrowser::showEvent(QShowEvent* Event)
{
    TControl::showEvent(Event);
    // A page asked for while the browser was hidden loads now.
    if (!FViewWidget)
        ShowPage();
}

void TWebBrowser::BoundsChanged()
{
    if (FViewWidget)
        FViewWidget->setGeometry(rect());
    if (FUnavailableMessage)
        FUnavailableMessage->setGeometry(rect());
}
