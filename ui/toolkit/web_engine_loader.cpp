#include "ui/toolkit/web_engine_loader.h"

#include "core/log_categories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// QtGui's own, exported for Qt's modules: the context every OpenGL context
// created with Qt::AA_ShareOpenGLContexts shares its resources with.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* Context);
QT_END_NAMESPACE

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

// The web engine composes its pages with OpenGL contexts shared with the
// window's. The application could ask for that sharing before it starts
// (Qt::AA_ShareOpenGLContexts), but then Qt makes the shared context at once,
// and on X that maps Mesa with its LLVM compiler into every player, which
// draws nothing with OpenGL otherwise: about 25 MiB of PSS and a slower first
// window. The same sharing is set up here instead, the way QGuiApplication
// does it, before the module loads. Without it the engine stops the program
// when its first view starts; with a context that could not be created (a
// platform without OpenGL) it composes in software, as it did before.
void ShareOpenGLContextsFromNowOn()
{
    if (QOpenGLContext::globalShareContext())
        return;
    // The engine looks for the context itself; the attribute, set this late,
    // would only earn a warning.
    static QOpenGLContext* shared = nullptr;
    shared = new QOpenGLContext;
    shared->setFormat(QSurfaceFormat::defaultFormat());
    if (!shared->create())
        qCDebug(LogUi) << "no OpenGL context to share: the web engine composes in software";
    qt_gl_set_global_share_context(shared);
    // Before the platform goes with the application object, as Qt frees its own.
    qAddPostRoutine([] {
        qt_gl_set_global_share_context(nullptr);
        delete shared;
        shared = nullptr;
    });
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
        ShareOpenGLContextsFromNowOn();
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
