#pragma once

#include "ui/toolkit/web_engine_interface.h"

#include <QObject>

// The web engine module: makes Qt WebEngine views for the player's in-app
// web page. Built as a Qt plugin; only the player's browser control loads it.
class TWebEngineModule : public QObject, public IWebEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID TOLVANE_WEB_ENGINE_MODULE_IID)
    Q_INTERFACES(IWebEngineModule)
public:
    IWebView* CreateView(QWidget* Parent, TAddressRule MayLoad) override;
};
