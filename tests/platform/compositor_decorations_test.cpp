// Asking a Wayland compositor whether it draws window decorations: a stand-in
// compositor announces the globals of a case, or accepts the connection and
// never answers.
#include "platform/wayland/compositor_decorations.h"
#include "tests/support/stand_in_compositor.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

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
        // Each case gets a fresh directory, so no socket file is left over from the case before.
        // It is declared ahead of the compositor and so is removed after the compositor is gone.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wayland-test"));
        TStandInCompositor compositor(path, c.Globals);
        // An unreachable compositor also answers false, so without this check the false cases
        // could pass for the wrong reason.
        ASSERT_TRUE(compositor.Listening());
        EXPECT_EQ(CompositorDrawsWindowDecorations(path, 5s), c.Decorates);
    }
}

// The answer is false in all three cases, so the elapsed time is what tells a bound that ran out
// from a failure noticed early.
TEST(CompositorDecorationsTest, ACompositorThatCannotAnswerDecoratesNothing)
{
    QTemporaryDir dir;
    {
        SCOPED_TRACE("silent: the question ends at its bound");
        // A compositor that has hung: the kernel takes the connection into
        // the socket's backlog, and nothing ever answers on it.
        const QString path = dir.filePath(QStringLiteral("wayland-silent"));
        const int silent = ListenOnUnixSocket(path);
        ASSERT_GE(silent, 0);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(CompositorDrawsWindowDecorations(path, 300ms));
        const auto waited = std::chrono::steady_clock::now() - start;
        // The lower limit, 50 ms under the 300 ms bound, shows that the call really waited. The
        // upper one leaves room for a slow machine.
        EXPECT_GE(waited, 250ms);
        EXPECT_LT(waited, 3s);
        close(silent);
    }
    {
        SCOPED_TRACE("gone: nothing listens on the socket's path");
        EXPECT_FALSE(CompositorDrawsWindowDecorations(dir.filePath(QStringLiteral("wayland-none")), 5s));
    }
    {
        SCOPED_TRACE("closes the connection at once");
        const QString path = dir.filePath(QStringLiteral("wayland-closing"));
        const int socket = ListenOnUnixSocket(path);
        ASSERT_GE(socket, 0);
        // accept4 blocks until the call under test connects, so the accept has to run on a second
        // thread.
        std::jthread closer([socket] {
            const int client = accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
                close(client);
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(CompositorDrawsWindowDecorations(path, 5s));
        // Staying under 3 s of the 5 s allowed shows that the closed connection ended the call and
        // not its time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
        // The jthread would join by itself only at the end of the block, after the socket is
        // closed; joining here keeps the descriptor valid for accept4.
        closer.join();
        close(socket);
    }
}

}   // namespace
