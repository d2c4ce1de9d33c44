/*
 * Connects to the compositor as a separate client, listens to the registry's announcements and
 * looks for the decoration manager among them. Library calls go through a table of functions
 * filled once per process. Both listeners write into one TAnswer on the caller's stack, and
 * AwaitRoundTrip runs until that answer says the round trip is done. The deadline is fixed before
 * the library is loaded and the connection made, so their time counts against it.
 */
#include "platform/wayland/compositor_decorations.h"

#include <wayland-client-core.h>
#include <wayland-client-protocol.h>

#include <dlfcn.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>

namespace {

// The functions the question needs, taken from the library by name: the
// header's inline helpers (wl_display_get_registry, ...) would make the
// program link it.
struct TWaylandClient {
    // decltype does not evaluate its operand, so each entry gets the header's exact signature
    // without a reference to the symbol that the linker would have to resolve.
    decltype(&wl_display_connect) display_connect;
    decltype(&wl_display_disconnect) display_disconnect;
    decltype(&wl_display_get_fd) display_get_fd;
    decltype(&wl_display_flush) display_flush;
    decltype(&wl_display_prepare_read) display_prepare_read;
    decltype(&wl_display_cancel_read) display_cancel_read;
    decltype(&wl_display_read_events) display_read_events;
    decltype(&wl_display_dispatch_pending) display_dispatch_pending;
    decltype(&wl_proxy_marshal_flags) proxy_marshal_flags;
    decltype(&wl_proxy_add_listener) proxy_add_listener;
    decltype(&wl_proxy_destroy) proxy_destroy;
    decltype(&wl_proxy_get_version) proxy_get_version;
    const wl_interface* registry_interface;
    const wl_interface* callback_interface;
};

// Null when the library or any one of its symbols is missing. The first outcome stands for the
// whole process, a failure included: call_once does not run the loading again.
const TWaylandClient* LoadWaylandClient()
{
    static std::once_flag once;
    static std::unique_ptr<TWaylandClient> loaded;
    std::call_once(once, [] {
        // Never unloaded: Qt's Wayland platform shares it.
        void* handle = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return;
        auto client = std::make_unique<TWaylandClient>();
        bool complete = true;
        // The cast takes its type from the entry, so one lambda fills function pointers and
        // interface tables alike. One missing name leaves complete false for good: a library
        // without wl_proxy_marshal_flags counts as no library, and no caller has to test single
        // entries.
        const auto take = [&](auto& Entry, const char* Symbol) {
            Entry = reinterpret_cast<std::remove_reference_t<decltype(Entry)>>(dlsym(handle, Symbol));
            complete = complete && Entry;
        };
        take(client->display_connect, "wl_display_connect");
        take(client->display_disconnect, "wl_display_disconnect");
        take(client->display_get_fd, "wl_display_get_fd");
        take(client->display_flush, "wl_display_flush");
        take(client->display_prepare_read, "wl_display_prepare_read");
        take(client->display_cancel_read, "wl_display_cancel_read");
        take(client->display_read_events, "wl_display_read_events");
        take(client->display_dispatch_pending, "wl_display_dispatch_pending");
        take(client->proxy_marshal_flags, "wl_proxy_marshal_flags");
        take(client->proxy_add_listener, "wl_proxy_add_listener");
        take(client->proxy_destroy, "wl_proxy_destroy");
        take(client->proxy_get_version, "wl_proxy_get_version");
        take(client->registry_interface, "wl_registry_interface");
        take(client->callback_interface, "wl_callback_interface");
        if (complete)
            loaded = std::move(client);
    });
    return loaded.get();
}

// Filled in by the listeners through their Data pointer, so it has to outlive the proxies they are
// attached to.
struct TAnswer {
    bool DecorationManager = false;
    bool RoundTripDone = false;
};

void OnGlobal(void* Data, wl_registry*, uint32_t, const char* Interface, uint32_t)
{
    if (std::strcmp(Interface, "zxdg_decoration_manager_v1") == 0)
        static_cast<TAnswer*>(Data)->DecorationManager = true;
}

// Removals do not matter to the question, but the entry must be filled: libwayland aborts the
// process when an event meets a null listener function.
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

void OnRoundTripDone(void* Data, wl_callback*, uint32_t)
{
    static_cast<TAnswer*>(Data)->RoundTripDone = true;
}

// At namespace scope because the library keeps the pointer to the table instead of copying it.
const wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemoved};
const wl_callback_listener RoundTripListener{OnRoundTripDone};

// A listener is handed over as the table of functions it is; the library
// only reads it.
template <typename TListener>
void (**ListenerFunctions(const TListener& Listener))(void)
{
    return reinterpret_cast<void (**)(void)>(const_cast<TListener*>(&Listener));
}

// Reads and dispatches events until the round trip is answered, the
// connection fails or the deadline passes. The compositor sends every global
// before it answers the round trip that follows the registry request.
bool AwaitRoundTrip(const TWaylandClient& Client, wl_display* Display, const TAnswer& Answer,
                    std::chrono::steady_clock::time_point Deadline)
{
    while (!Answer.RoundTripDone) {
        // A prepare_read that succeeds must be paired with one read_events or cancel_read; each
        // way through the rest of the loop body does one of the two. It fails while events are
        // still queued.
        if (Client.display_prepare_read(Display) != 0) {
            // Events are queued already: they come first.
            if (Client.display_dispatch_pending(Display) < 0)
                return false;
            continue;
        }
        // The requests go out first; a full socket is waited on for room.
        short events = POLLIN;
        if (Client.display_flush(Display) < 0) {
            if (errno != EAGAIN) {
                Client.display_cancel_read(Display);
                return false;
            }
            events |= POLLOUT;
        }
        // Cut down to whole milliseconds: with 0.4 ms left the count is 0, poll is skipped, ready
        // stays 0 and the answer is false. The test for more than zero also keeps a negative
        // timeout from poll, which would wait without limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
        pollfd socket{Client.display_get_fd(Display), events, 0};
        const int ready = left.count() > 0 ? poll(&socket, 1, int(left.count())) : 0;
        // Kept before display_cancel_read, which may change errno.
        const bool interrupted = ready < 0 && errno == EINTR;
        if (ready <= 0 || !(socket.revents & POLLIN)) {
            Client.display_cancel_read(Display);
            if (interrupted)
                continue;
            // Here ready is 0 at the deadline or negative on a failed poll. A hang-up ends the
            // wait only when nothing is left to read: with POLLIN set as well, the data is read
            // first.
            if (ready <= 0 || (socket.revents & (POLLERR | POLLHUP | POLLNVAL)))
                return false;
            continue;   // room to write
        }
        // Reading only queues the events; dispatching them calls the listeners, and that is what
        // sets RoundTripDone.
        if (Client.display_read_events(Display) < 0 || Client.display_dispatch_pending(Display) < 0)
            return false;
    }
    return true;
}

}   // namespace

bool CompositorDrawsWindowDecorations(const QString& Display, std::chrono::milliseconds Bound)
{
    const auto deadline = std::chrono::steady_clock::now() + Bound;
    const TWaylandClient* client = LoadWaylandClient();
    if (!client)
        return false;
    const QByteArray name = Display.toLocal8Bit();
    const auto disconnect = [client](wl_display* Connection) { client->display_disconnect(Connection); };
    // Declared before the proxies, so it is destroyed after them: a proxy must be gone before its
    // connection is closed. A null name lets the library choose the session's display.
    const std::unique_ptr<wl_display, decltype(disconnect)> display(
        client->display_connect(name.isEmpty() ? nullptr : name.constData()), disconnect);
    if (!display)
        return false;

    // What wl_display_get_registry and wl_display_sync do, through the
    // library's own marshalling.
    const auto displayProxy = reinterpret_cast<wl_proxy*>(display.get());
    const uint32_t version = client->proxy_get_version(displayProxy);
    const auto destroy = [client](wl_proxy* Proxy) { client->proxy_destroy(Proxy); };
    TAnswer answer;
    const std::unique_ptr<wl_proxy, decltype(destroy)> registry(
        client->proxy_marshal_flags(displayProxy, WL_DISPLAY_GET_REGISTRY, client->registry_interface, version, 0,
                                    nullptr),
        destroy);
    if (!registry)
        return false;
    // Events are dispatched only in AwaitRoundTrip, so both listeners are in place before the
    // first one is delivered.
    client->proxy_add_listener(registry.get(), ListenerFunctions(RegistryListener), &answer);
    const std::unique_ptr<wl_proxy, decltype(destroy)> roundTrip(
        client->proxy_marshal_flags(displayProxy, WL_DISPLAY_SYNC, client->callback_interface, version, 0, nullptr),
        destroy);
    if (!roundTrip)
        return false;
    client->proxy_add_listener(roundTrip.get(), ListenerFunctions(RoundTripListener), &answer);
    // Both must hold: a manager already announced counts for nothing if the round trip is not
    // answered in time.
    return AwaitRoundTrip(*client, display.get(), answer, deadline) && answer.DecorationManager;
}
