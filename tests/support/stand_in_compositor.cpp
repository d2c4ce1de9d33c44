/*
 * Offers a Wayland display on a Unix socket that announces the given global names and does nothing
 * when a client binds one. A thread of its own serves the clients from the end of the constructor
 * until the destructor.
 */
#include "tests/support/stand_in_compositor.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

int ListenOnUnixSocket(const QString& Path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = Path.toLocal8Bit();
    // The address is zeroed and its last byte left out, so the path stays terminated.
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (socket < 0 || bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(socket, 4) != 0) {
        if (socket >= 0)
            close(socket);
        return -1;
    }
    return socket;
}

TStandInCompositor::TStandInCompositor(const QString& Path, const std::vector<std::string>& Globals)
    : FDisplay(wl_display_create())
{
    for (const std::string& name : Globals) {
        FInterfaces.push_back(wl_interface{nullptr, 1, 0, nullptr, 0, nullptr});
        FNames.push_back(name);
    }
    // A second loop, because libwayland keeps these pointers: both vectors must have stopped
    // growing before addresses into them are taken.
    for (std::size_t i = 0; i < FInterfaces.size(); ++i) {
        FInterfaces[i].name = FNames[i].c_str();
        wl_global_create(FDisplay, &FInterfaces[i], 1, nullptr, [](wl_client*, void*, uint32_t, uint32_t) {});
    }
    const int socket = ListenOnUnixSocket(Path);
    FListening = socket >= 0 && wl_display_add_socket_fd(FDisplay, socket) == 0;
    FLoop = std::jthread([this](std::stop_token Stop) {
        while (!Stop.stop_requested()) {
            wl_event_loop_dispatch(wl_display_get_event_loop(FDisplay), 20);
            wl_display_flush_clients(FDisplay);
        }
    });
}

TStandInCompositor::~TStandInCompositor()
{
    // The loop uses the display, so it must have ended before the display is destroyed.
    FLoop.request_stop();
    FLoop.join();
    wl_display_destroy_clients(FDisplay);
    wl_display_destroy(FDisplay);
}
