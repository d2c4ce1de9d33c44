#pragma once

#include "ui/toolkit/control.h"

#include <QString>

class QWebEngineView;

// The in-app web page of link tiles, over Qt WebEngine.
//
// The engine costs 160 to 250 MB and a few seconds to start, so the view is
// created only when a page is to be shown: on the first navigation to a web
// address while the browser is on screen, or when it comes on screen with
// one. "about:blank" before any page was shown needs no view. Only http and https addresses (and about:blank)
// are loaded, by Navigate and by links inside the page alike; any other
// address is dropped and the page stays as it is.
//
// WebEngine's sandbox cannot run as root: when the player runs as root and
// nothing has turned the sandbox off (tests do, the shipped player never
// does), no view is created and the page stays blank instead of the engine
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
    QWebEngineView* View() const { return FView; }

protected:
    void BoundsChanged() override;
    void showEvent(QShowEvent* Event) override;

private:
    static bool EngineCanStart();
    void ShowPage();

    QString FURL = QStringLiteral("about:blank");
    QWebEngineView* FView = nullptr;
};
