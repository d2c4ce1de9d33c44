// Asking a Wayland compositor whether it draws window decorations: a stand-in
// compositor (libwayland-server on a socket of the test's own) announces the
// globals of a case, or accepts the connection and never answers.
#include "platform/wayland/compositor_decorations.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <wayland-server-core.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

int ListeningSocket(const QString& Path)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = Path.toLocal8Bit();
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    if (socket < 0 || bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(socket, 4) != 0) {
        if (socket >= 0)
            close(socket);
        return -1;
    }
    return socket;
}

// A compositor that announces Globals (interfaces nobody binds here) and
// answers round trips, on its own thread until it goes.
class TStandInCompositor {
public:
    TStandInCompositor(const QString& Path, const std::vector<std::string>& Globals)
        : FDisplay(wl_display_create())
    {
        for (const std::string& name : Globals) {
            // Only the name matters to the question; no requests, no events.
            FInterfaces.push_back(wl_interface{nullptr, 1, 0, nullptr, 0, nullptr});
            FNames.push_back(name);
        }
        for (std::size_t i = 0; i < FInterfaces.size(); ++i) {
            FInterfaces[i].name = FNames[i].c_str();
            wl_global_create(FDisplay, &FInterfaces[i], 1, nullptr, [](wl_client*, void*, uint32_t, uint32_t) {});
        }
        const int socket = ListeningSocket(Path);
        FListening = socket >= 0 && wl_display_add_socket_fd(FDisplay, socket) == 0;
        FLoop = std::jthread([this](std::stop_token Stop) {
            while (!Stop.stop_requested()) {
                wl_event_loop_dispatch(wl_display_get_event_loop(FDisplay), 20);
                wl_display_flush_clients(FDisplay);
            }
        });
    }
    ~TStandInCompositor()
    {
        FLoop.request_stop();
        FLoop.join();
        wl_display_destroy_clients(FDisplay);
        wl_display_destroy(FDisplay);
    }

    bool Listening() const { return FListening; }

private:
    wl_display* FDisplay;
    std::vector<wl_interface> FInterfaces;
    std::vector<std::string> FNames;
    bool FListening = false;
    std::jthread FLoop;
};

// A compositor that has hung: it takes the connection and says nothing.
class TSilentCompositor {
public:
    explicit TSilentCompositor(const QString& Path) : FSocket(ListeningSocket(Path))
    {
        FAccepting = std::jthread([this](std::stop_token Stop) {
            while (!Stop.stop_requested()) {
                const int client = accept4(FSocket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (client >= 0)
                    FClients.push_back(client);
                else
                    std::this_thread::sleep_for(5ms);
            }
        });
    }
    ~TSilentCompositor()
    {
        // Closing the listening socket alone would not wake accept.
        shutdown(FSocket, SHUT_RDWR);
        FAccepting.request_stop();
        FAccepting.join();
        for (const int client : FClients)
            close(client);
        close(FSocket);
    }

    bool Listening() const { return FSocket >= 0; }

private:
    int FSocket;
    std::vector<int> FClients;
    std::jthread FAccepting;
};

TEST(CompositorDecorationsTest, TheCompositorsGlobalsTellWhetherItDecorates)
{
    struct TCase {
        const char* Name;
        std::vector<std::string> Globals;
        bool Decorates;
    };
    const TCase cases[] = {
        {"KDE Plasma, sway: the xdg-decoration manager",
         {"wl_compositor", "wl_shm", "xdg_wm_base", "org_kde_kwin_server_decoration_manager",
          "zxdg_decoration_manager_v1"},
         true},
        {"the manager announced first", {"zxdg_decoration_manager_v1", "wl_compositor", "xdg_wm_base"}, true},
        {"GNOME, weston: no manager", {"wl_compositor", "wl_shm", "xdg_wm_base", "zwp_linux_dmabuf_v1"}, false},
        // Qt asks only through xdg-decoration; KDE's older protocol alone is not enough.
        {"only KDE's older protocol", {"wl_compositor", "xdg_wm_base", "org_kde_kwin_server_decoration_manager"}, false},
        {"a name that only begins like it", {"wl_compositor", "zxdg_decoration_manager_v1_extra"}, false},
        {"no globals at all", {}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wayland-test"));
        TStandInCompositor compositor(path, c.Globals);
        ASSERT_TRUE(compositor.Listening());
        EXPECT_EQ(CompositorDrawsWindowDecorations(path, 5s), c.Decorates);
    }
}

TEST(CompositorDecorationsTest, ACompositorThatCannotAnswerDecoratesNothing)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("silent: the question ends at its bound");
        const QString path = dir.filePath(QStringLiteral("wayland-silent"));
        TSilentCompositor compositor(path);
        ASSERT_TRUE(compositor.Listening());
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(CompositorDrawsWindowDecorations(path, 300ms));
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_GE(waited, 250ms);
        EXPECT_LT(waited, 3s);
    }
    {
        SCOPED_TRACE("gone: nothing listens on the socket's path");
        EXPECT_FALSE(CompositorDrawsWindowDecorations(dir.filePath(QStringLiteral("wayland-none")), 5s));
    }
    {
        SCOPED_TRACE("closes the connection at once");
        const QString path = dir.filePath(QStringLiteral("wayland-closing"));
        const int socket = ListeningSocket(path);
        ASSERT_GE(socket, 0);
        std::jthread closer([socket] {
            const int client = accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                close(client);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(CompositorDrawsWindowDecorations(path, 5s));
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        closer.join();
        close(socket);
    }
}

}   // namespace
