#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

// The web engine's side of the in-app web page. Qt WebEngine and the libraries
// it pulls in (Quick, QML, Chromium) are the largest part of the program, so
// they live in a module of their own (webengine/) that TWebBrowser loads the
// first time it shows a page: a player that never shows one never maps them.
// The module knows only Qt; the browser decides which addresses may load.

// One web view, created inside the browser control.
class IWebView {
public:
    virtual ~IWebView() = default;
    // The view's widget: a child of the parent it was created in, freed with it.
    virtual QWidget* Widget() = 0;
    virtual void Load(const QUrl& URL) = 0;
    virtual QUrl URL() const = 0;
    // Called on the UI thread when the view can no longer show its page (its
    // page process crashed, was killed or could not start), with the engine's
    // reason in words; the next Load starts a new page process.
    virtual void SetFailureHandler(std::function<void(const QString& Reason)> Handler) = 0;

protected:
    IWebView() = default;
    IWebView(const IWebView&) = default;
    IWebView& operator=(const IWebView&) = default;
};

// The module's entry point, found by QPluginLoader.
class IWebEngineModule {
public:
    // Says whether the page may follow an address in its main frame.
    using TAddressRule = std::function<bool(const QUrl&)>;

    virtual ~IWebEngineModule() = default;
    // A new view inside Parent. Qt's parent ownership frees it; the returned
    // pointer is valid while the widget lives.
    virtual IWebView* CreateView(QWidget* Parent, TAddressRule MayLoad) = 0;

protected:
    IWebEngineModule() = default;
    IWebEngineModule(const IWebEngineModule&) = default;
    IWebEngineModule& operator=(const IWebEngineModule&) = default;
};

#define TOLVANE_WEB_ENGINE_MODULE_IID "org.tolvane.radio.WebEngineModule/1.1"
Q_DECLARE_INTERFACE(IWebEngineModule, TOLVANE_WEB_ENGINE_MODULE_IID)
