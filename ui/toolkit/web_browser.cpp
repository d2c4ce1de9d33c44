/*
 * Shows one web page in a control and puts off starting the engine until a page has to appear.
 * Navigate stores an accepted address and calls ShowPage at once, or leaves it to showEvent while
 * the browser is hidden and has neither view nor message. ShowPage creates the view, reuses it for
 * later loads and turns a failed start into a message; the engine's failure handler ends in the
 * same message.
 */
#include "ui/toolkit/web_browser.h"

#include "core/address_kind.h"
#include "core/address_rules.h"
#include "core/log_categories.h"
#include "ui/toolkit/web_engine_loader.h"

#include <QLabel>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

TWebBrowser::TWebBrowser(QWidget* Parent) : TControl(Parent)
{
}

TWebBrowser::~TWebBrowser() = default;

QString TWebBrowser::EngineStartProblem()
{
#ifdef Q_OS_UNIX
    // As root with the sandbox on, the engine ends the whole program when it starts.
    const bool sandboxOff = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX") ||
                            qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
    // The effective user decides. The first variable counts by merely being set, whatever its
    // value; the second must contain the flag.
    if (geteuid() == 0 && !sandboxOff)
        return tr("the web engine does not run as the system administrator (root), since its sandbox cannot "
                  "protect the system there. Run the player as an ordinary user.");
#endif
    return {};
}

QWidget* TWebBrowser::View() const
{
    return FViewWidget.data();
}

QUrl TWebBrowser::ViewURL() const
{
    // The guard is tested instead of FView, which keeps its old value after Qt has freed the view.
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
    // An existing view or message is brought up to date even while the browser is hidden.
    if (FViewWidget || FUnavailableMessage || isVisible())
        ShowPage();
}

void TWebBrowser::ShowPage()
{
    // Shown again below while the page still cannot be shown.
    if (FUnavailableMessage)
        FUnavailableMessage->hide();
    if (!FViewWidget) {
        // Once a view exists, about:blank is loaded into it like any other address.
        if (IsBlank())
            return;
        // Checked before the loader is asked, so a process that cannot run the engine never loads
        // the module. A failure here or below leaves FViewWidget null, and the next call tries
        // again.
        if (const QString problem = EngineStartProblem(); !problem.isEmpty()) {
            ShowUnavailableMessage(problem);
            return;
        }
        IWebEngineModule* module = TWebEngineLoader::Module();
        if (!module) {
            ShowUnavailableMessage(tr("the player's web page component could not be loaded (%1). Reinstalling "
                                      "the player brings it back.")
                                       .arg(TWebEngineLoader::LoadError()));
            return;
        }
        FView = module->CreateView(this, [](const QUrl& Address) { return IsWebPageAddress(Address.toString()); });
        // On the UI thread, from the engine's signal; the view is a child, so
        // it does not outlive this browser.
        FView->SetFailureHandler([this](const QString& Reason) { ShowUnavailableMessage(Reason); });
        FViewWidget = FView->Widget();
        FViewWidget->setFocusPolicy(focusPolicy());
        // BoundsChanged only reaches a view that already exists, so a new one gets its first size
        // here. It also needs its own show(), since Qt does not show a child added to a visible
        // parent.
        FViewWidget->setGeometry(rect());
        FViewWidget->show();
    }
    FView->Load(QUrl(FURL, QUrl::TolerantMode));
}

void TWebBrowser::ShowUnavailableMessage(const QString& Reason)
{
    // Only the latest reason is remembered: a repeat is not logged even for another address, while
    // reasons A, B, A give three lines.
    if (Reason != FLoggedReason) {
        FLoggedReason = Reason;
        qCWarning(LogUi).noquote() << "The web page" << AddressForLog(FURL) << "cannot be shown:" << Reason;
    }
    if (!FUnavailableMessage) {
        FUnavailableMessage = new QLabel(this);
        FUnavailableMessage->setObjectName(QStringLiteral("WebPageUnavailable"));
        // The reason may name paths and addresses: never read as markup.
        FUnavailableMessage->setTextFormat(Qt::PlainText);
        FUnavailableMessage->setAlignment(Qt::AlignCenter);
        FUnavailableMessage->setWordWrap(true);
        FUnavailableMessage->setMargin(12);
        FUnavailableMessage->setGeometry(rect());
    }
    FUnavailableMessage->setText(tr("This page cannot be shown here: %1").arg(Reason));
    FUnavailableMessage->show();
    // A view created after the label would otherwise be stacked above it and cover the message.
    FUnavailableMessage->raise();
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
