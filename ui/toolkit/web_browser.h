#pragma once

#include "ui/toolkit/control.h"

#include <QPointer>
#include <QString>
#include <QUrl>

class IWebView;
class QLabel;

// The in-app web page of link tiles.
//
// The engine (Qt WebEngine, in the module that web_engine_loader.h loads)
// costs 160 to 250 MB and a few seconds to start, so neither the module nor a
// view is loaded until a page is to be shown: on the first navigation to a web
// address while the browser is on screen, or when it comes on screen with one.
// "about:blank" before any page was shown needs no view. Only http and https
// addresses (and about:blank) are loaded, by Navigate and by links inside the
// page alike; any other address is dropped and the page stays as it is.
//
// A page that cannot be shown says why, in place of the page: "This page
// cannot be shown here: " and the reason (the module cannot be loaded, the
// engine cannot start, its page process crashed or was killed), and the log
// says the same with the address. The rest of the window goes on as before.
//
// WebEngine's sandbox cannot run as root: when the player runs as root and
// nothing has turned the sandbox off (tests do, the shipped player never
// does), no view is created and the page says so, instead of the engine
// ending the program.
class TWebBrowser : public TControl {
    Q_OBJECT
public:
    explicit TWebBrowser(QWidget* Parent = nullptr);
    ~TWebBrowser() override;

    void Navigate(const QString& URL);

    // The last address loaded or to be loaded ("about:blank" at first).
    const QString& URL() const { return FURL; }
    // The engine's view; null until a page needed it.
    QWidget* View() const;
    // The address the view shows; empty without a view.
    QUrl ViewURL() const;
    // The message shown instead of the page when it cannot be shown; null until needed.
    QLabel* UnavailableMessage() const { return FUnavailableMessage; }

    // Why no web engine can start in this process (empty when it can): as root
    // its sandbox cannot run, unless the environment turned the sandbox off.
    static QString EngineStartProblem();

protected:
    void BoundsChanged() override;
    void showEvent(QShowEvent* Event) override;

private:
    bool IsBlank() const;
    void ShowPage();
    void ShowUnavailableMessage(const QString& Reason);

    QString FURL = QStringLiteral("about:blank");
    // The view is a child widget: Qt frees it with the browser, and the guard
    // tells whether FView still points at a live view.
    IWebView* FView = nullptr;
    QPointer<QWidget> FViewWidget;
    QLabel* FUnavailableMessage = nullptr;
    // The reason last logged: each reason is logged once, not at every page.
    QString FLoggedReason;
};
