// Whether the player leaves its title bar to the Wayland compositor: decided
// from the session's environment and from what a stand-in compositor offers,
// with every choice the environment makes kept.
#include "tests/support/environment_variable.h"
#include "tests/support/stand_in_compositor.h"
#include "ui/main/desktop_integration.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace {

void Set(const char* Name, const std::optional<QByteArray>& Value)
{
    if (Value)
        qputenv(Name, *Value);
    else
        qunsetenv(Name);
}

TEST(WaylandDecorationsTest, TheTitleBarIsLeftToACompositorThatDrawsItUnlessTheSessionSaysOtherwise)
{
    QTemporaryDir dir;
    const QByteArray decorates = dir.filePath(QStringLiteral("wayland-decorates")).toLocal8Bit();
    const QByteArray plain = dir.filePath(QStringLiteral("wayland-plain")).toLocal8Bit();
    TStandInCompositor decorating(QString::fromLocal8Bit(decorates),
                                  {"wl_compositor", "xdg_wm_base", "zxdg_decoration_manager_v1"});
    TStandInCompositor notDecorating(QString::fromLocal8Bit(plain), {"wl_compositor", "xdg_wm_base"});
    ASSERT_TRUE(decorating.Listening() && notDecorating.Listening());

    using TValue = std::optional<QByteArray>;
    struct TCase {
        const char* Name;
        TValue Platform;          // QT_QPA_PLATFORM
        TValue Display;           // WAYLAND_DISPLAY
        TValue SessionType;       // XDG_SESSION_TYPE
        TValue Disabled;          // QT_WAYLAND_DISABLE_WINDOWDECORATION before
        TValue Plugin;            // QT_WAYLAND_DECORATION
        bool HandsOverSocket;     // WAYLAND_SOCKET: one end of a socket pair
        TValue DisabledAfter;
    };
    const TCase cases[] = {
        {"Wayland session, Qt's own choice", {}, decorates, "wayland", {}, {}, false, "1"},
        {"Wayland platform asked for", "wayland", decorates, {}, {}, {}, false, "1"},
        {"a list of platforms with Wayland in it", "wayland;xcb", decorates, {}, {}, {}, false, "1"},
        {"a compositor that draws nothing (GNOME, weston)", {}, plain, "wayland", {}, {}, false, {}},
        {"X asked for in a Wayland session", "xcb", decorates, "wayland", {}, {}, false, {}},
        {"an X session", {}, {}, "x11", {}, {}, false, {}},
        {"the listener wants Qt's decorations", {}, decorates, "wayland", "0", {}, false, "0"},
        {"the listener chose a decoration plug-in", {}, decorates, "wayland", {}, "bradient", false, {}},
        {"the session handed Qt a socket", {}, decorates, "wayland", {}, {}, true, {}},
    };
    // Every case sets all of them; they are put back as they were at the end.
    const EnvironmentVariable savedPlatform("QT_QPA_PLATFORM"), savedDisplay("WAYLAND_DISPLAY"),
        savedSessionType("XDG_SESSION_TYPE"), savedDisabled("QT_WAYLAND_DISABLE_WINDOWDECORATION"),
        savedPlugin("QT_WAYLAND_DECORATION"), savedSocket("WAYLAND_SOCKET");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        int handedOver[2] = {-1, -1};
        if (c.HandsOverSocket) {
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, handedOver), 0);
        }
        Set("QT_QPA_PLATFORM", c.Platform);
        Set("WAYLAND_DISPLAY", c.Display);
        Set("XDG_SESSION_TYPE", c.SessionType);
        Set("QT_WAYLAND_DISABLE_WINDOWDECORATION", c.Disabled);
        Set("QT_WAYLAND_DECORATION", c.Plugin);
        Set("WAYLAND_SOCKET", c.HandsOverSocket ? TValue(QByteArray::number(handedOver[0])) : TValue());
        LetTheCompositorDecorate();
        const TValue after = qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")
                                 ? TValue(qgetenv("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
                                 : TValue();
        EXPECT_EQ(after, c.DisabledAfter);
        if (c.HandsOverSocket) {
            // Connecting on it would have taken it from Qt: libwayland removes
            // the variable and closes the socket when it disconnects.
            EXPECT_TRUE(qEnvironmentVariableIsSet("WAYLAND_SOCKET"));
            EXPECT_NE(fcntl(handedOver[0], F_GETFD), -1);
            close(handedOver[0]);
            close(handedOver[1]);
        }
    }
}

}   // namespace
