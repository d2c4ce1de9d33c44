#pragma once

#include "ui/toolkit/web_engine_interface.h"

#include <QString>
#include <QStringList>

// Finds and loads the web engine module (see web_engine_interface.h), once per
// process, on the UI thread. The module is looked for in
// TOLVANE_WEBENGINE_MODULE_DIR when that is set, otherwise in the install's
// library folder relative to the executable, then in the build tree.
class TWebEngineLoader {
public:
    // The module, loaded at the first call; null when it cannot be loaded
    // (LoadError() says why). A loaded module stays loaded: Qt WebEngine
    // cannot be unloaded.
    static IWebEngineModule* Module();
    static QString LoadError();

    // The module's file name, looked for in each folder.
    static QString ModuleFileName();
    static QStringList SearchFolders();
    // Looks in these folders from the next call of Module() on; an empty list
    // restores the default folders. For packagers' checks and tests.
    static void SetSearchFolders(const QStringList& Folders);
};
