#include "platform/media/gst_library.h"

#include "core/app_error.h"

#include <QSet>

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace {

// The library's file name carries its major version and API version.
constexpr char LibraryName[] = "libgstreamer-1.0.so.0";

class TGstLibrary {
public:
    // The outcome of the first load is kept: a library that could not be
    // loaded is not looked for again at every open.
    const TGstFunctions& Functions()
    {
        std::call_once(FLoadOnce, [this] { Load(); });
        if (!FFunctions)
            throw EAppError(FFailure);
        return *FFunctions;
    }

    void Preload(const QStringList& Plugins)
    {
        std::lock_guard lock(FPreloadLock);
        if (FPreload.joinable())
            return;
        FPreload = std::jthread([this, Plugins] {
            try {
                Functions();
                LoadPlugins(Plugins);
            } catch (const EAppError&) {
                // Said again, with the reason, by the first open that needs it.
            }
        });
    }

    void LoadPlugins(const QStringList& Names)
    {
        const TGstFunctions& gst = Functions();
        std::lock_guard lock(FPluginLock);
        for (const QString& name : Names) {
            if (FPlugins.contains(name))
                continue;
            const QByteArray path = QByteArrayLiteral(TOLVANE_GST_PLUGIN_DIR "/libgst") + name.toUtf8() + ".so";
            GError* error = nullptr;
            GstPlugin* plugin = gst.gst_plugin_load_file(path.constData(), &error);
            if (!plugin) {
                const QString reason = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
                if (error)
                    gst.g_error_free(error);
                throw EAppError(QStringLiteral("The audio player could not load its GStreamer plug-in %1 (%2).")
                                    .arg(QString::fromUtf8(path), reason));
            }
            // Loaded plug-ins stay for the run; the registry keeps its own reference.
            gst.gst_object_unref(plugin);
            FPlugins.insert(name);
        }
    }

    QStringList Loaded()
    {
        std::lock_guard lock(FPluginLock);
        return QStringList(FPlugins.begin(), FPlugins.end());
    }

private:
    void Load()
    {
        // Never unloaded: the player's threads may use it until the end.
        void* handle = dlopen(LibraryName, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            FFailure = QStringLiteral("The audio player could not be started: %1 could not be loaded (%2).")
                           .arg(QString::fromLatin1(LibraryName), QString::fromLocal8Bit(dlerror()));
            return;
        }
        TGstFunctions functions{};
        bool complete = true;
        const auto take = [&](auto& Function, const char* Symbol) {
            // GLib's functions come with it: dlsym searches what it depends on.
            Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(handle, Symbol));
            if (!Function && complete) {
                complete = false;
                FFailure = QStringLiteral("The audio player could not be started: %1 has no %2.")
                               .arg(QString::fromLatin1(LibraryName), QString::fromLatin1(Symbol));
            }
        };
#define TOLVANE_GST_TAKE(Name) take(functions.Name, #Name);
        TOLVANE_GST_FUNCTIONS(TOLVANE_GST_TAKE)
#undef TOLVANE_GST_TAKE
        if (!complete)
            return;
        // No registry: GStreamer neither scans the plug-in folders nor reads
        // or writes a registry cache (in XDG_CACHE_HOME or HOME); the player
        // loads the few plug-ins it uses by file. Set through Qt, whose own
        // reads of the environment take the same lock.
        qputenv("GST_REGISTRY_DISABLE", "yes");
        GError* error = nullptr;
        if (!functions.gst_init_check(nullptr, nullptr, &error)) {
            FFailure = QStringLiteral("The audio player could not start GStreamer: %1.")
                           .arg(error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error"));
            if (error)
                functions.g_error_free(error);
            return;
        }
        FFunctions = functions;
    }

    std::once_flag FLoadOnce;
    std::optional<TGstFunctions> FFunctions;
    QString FFailure;
    std::mutex FPluginLock;
    QSet<QString> FPlugins;
    std::mutex FPreloadLock;
    // Declared last: joined (at the program's end) before the rest goes.
    std::jthread FPreload;
};

TGstLibrary& Library()
{
    static TGstLibrary library;
    return library;
}

}  // namespace

const TGstFunctions& Gst()
{
    return Library().Functions();
}

void PreloadGstLibrary(const QStringList& Plugins)
{
    Library().Preload(Plugins);
}

void LoadPlugins(const QStringList& Names)
{
    Library().LoadPlugins(Names);
}

QStringList LoadedPlugins()
{
    return Library().Loaded();
}
