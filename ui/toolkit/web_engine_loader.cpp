#include "ui/toolkit/web_engine_loader.h"

#include "core/log_categories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

namespace {

struct TLoaderState {
    QStringList Folders;            // empty: the default ones
    bool Tried = false;
    IWebEngineModule* Module = nullptr;
    QString Error;
};

TLoaderState& State()
{
    static TLoaderState state;
    return state;
}

QStringList DefaultFolders()
{
    const QString fromEnvironment = qEnvironmentVariable("TOLVANE_WEBENGINE_MODULE_DIR");
    if (!fromEnvironment.isEmpty())
        return {fromEnvironment};
    const QDir executableFolder(QCoreApplication::applicationDirPath());
    return {QDir::cleanPath(executableFolder.filePath(QStringLiteral(TOLVANE_MODULE_RELATIVE_DIR))),
            QStringLiteral(TOLVANE_MODULE_BUILD_DIR)};
}

}  // namespace

QString TWebEngineLoader::ModuleFileName()
{
    return QStringLiteral(TOLVANE_WEBENGINE_MODULE_FILE);
}

QStringList TWebEngineLoader::SearchFolders()
{
    const TLoaderState& state = State();
    return state.Folders.isEmpty() ? DefaultFolders() : state.Folders;
}

void TWebEngineLoader::SetSearchFolders(const QStringList& Folders)
{
    TLoaderState& state = State();
    state.Folders = Folders;
    state.Tried = false;
    state.Module = nullptr;
    state.Error.clear();
}

IWebEngineModule* TWebEngineLoader::Module()
{
    TLoaderState& state = State();
    if (state.Tried)
        return state.Module;
    state.Tried = true;

    QStringList failures;
    for (const QString& folder : SearchFolders()) {
        const QString path = QDir(folder).filePath(ModuleFileName());
        if (!QFileInfo::exists(path)) {
            failures << path + QStringLiteral(": not found");
            continue;
        }
        // The loader object may go: without unload() the library stays mapped.
        QPluginLoader loader(path);
        IWebEngineModule* module = qobject_cast<IWebEngineModule*>(loader.instance());
        if (module) {
            qCDebug(LogUi) << "web engine module loaded from" << path;
            state.Module = module;
            return module;
        }
        failures << path + QStringLiteral(": ") +
                        (loader.isLoaded() ? QStringLiteral("not the web engine module") : loader.errorString());
    }
    state.Error = failures.join(QStringLiteral("; "));
    qCWarning(LogUi) << "the web engine module cannot be loaded:" << state.Error;
    return nullptr;
}

QString TWebEngineLoader::LoadError()
{
    return State().Error;
}
