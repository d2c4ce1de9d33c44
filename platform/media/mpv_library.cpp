#include "platform/media/mpv_library.h"

#include "core/app_error.h"

#include <dlfcn.h>

#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>

namespace {

// The library this program was built against: libmpv's file name carries the
// major version of its client interface.
constexpr int ClientMajorVersion = int(MPV_CLIENT_API_VERSION >> 16);

QString LibraryName()
{
    return QStringLiteral("libmpv.so.%1").arg(ClientMajorVersion);
}

class TMpvLibrary {
public:
    // Whatever happens, the outcome of the first load is kept: a library that
    // could not be loaded is not looked for on every start.
    const TMpvFunctions& Functions()
    {
        std::call_once(FLoadOnce, [this] { Load(); });
        if (!FFunctions)
            throw EAppError(FFailure);
        return *FFunctions;
    }

    void Preload()
    {
        std::lock_guard lock(FPreloadLock);
        if (FPreload.joinable())
            return;
        FPreload = std::jthread([this] {
            try {
                Functions();
            } catch (const EAppError&) {
                // Said again, with the reason, by the first start that needs it.
            }
        });
    }

private:
    void Load()
    {
        const QByteArray name = LibraryName().toUtf8();
        // Never unloaded: the player's threads may use it until the end.
        void* handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            FFailure = QStringLiteral("The audio player could not be started: %1 could not be loaded (%2).")
                           .arg(LibraryName(), QString::fromLocal8Bit(dlerror()));
            return;
        }
        TMpvFunctions functions{};
        bool complete = true;
        const auto take = [&](auto& Function, const char* Symbol) {
            Function = reinterpret_cast<std::remove_reference_t<decltype(Function)>>(dlsym(handle, Symbol));
            if (!Function && complete) {
                complete = false;
                FFailure = QStringLiteral("The audio player could not be started: %1 has no %2.")
                               .arg(LibraryName(), QString::fromLatin1(Symbol));
            }
        };
        take(functions.create, "mpv_create");
        take(functions.initialize, "mpv_initialize");
        take(functions.terminate_destroy, "mpv_terminate_destroy");
        take(functions.error_string, "mpv_error_string");
        take(functions.free, "mpv_free");
        take(functions.free_node_contents, "mpv_free_node_contents");
        take(functions.set_option, "mpv_set_option");
        take(functions.set_option_string, "mpv_set_option_string");
        take(functions.get_property, "mpv_get_property");
        take(functions.get_property_string, "mpv_get_property_string");
        take(functions.set_property_string, "mpv_set_property_string");
        take(functions.set_property_async, "mpv_set_property_async");
        take(functions.observe_property, "mpv_observe_property");
        take(functions.request_log_messages, "mpv_request_log_messages");
        take(functions.command_ret, "mpv_command_ret");
        take(functions.command_async, "mpv_command_async");
        take(functions.wait_event, "mpv_wait_event");
        take(functions.wakeup, "mpv_wakeup");
        if (complete)
            FFunctions = functions;
    }

    std::once_flag FLoadOnce;
    std::optional<TMpvFunctions> FFunctions;
    QString FFailure;
    std::mutex FPreloadLock;
    // Declared last: joined (at the program's end) before the rest goes.
    std::jthread FPreload;
};

TMpvLibrary& Library()
{
    static TMpvLibrary library;
    return library;
}

}  // namespace

const TMpvFunctions& Mpv()
{
    return Library().Functions();
}

void PreloadMpvLibrary()
{
    Library().Preload();
}
