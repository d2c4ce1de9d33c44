#pragma once

// Whether a Wayland compositor draws window decorations (title bar, borders)
// for the windows that ask it to: it offers the xdg-decoration protocol
// (zxdg_decoration_manager_v1), as KDE Plasma and the wlroots compositors
// (sway, labwc, Hyprland) do; GNOME and weston do not.
//
// Asked over a short connection of its own: the registry's globals, then one
// round trip, bounded by Bound; a compositor that does not answer in time, or
// no compositor at all, counts as drawing nothing. libwayland-client is loaded
// only for the question (a player on X never maps it; on Wayland, Qt has it
// loaded already). Any thread; it blocks for at most Bound.

#include <QString>

#include <chrono>

// Display: a socket name or path as WAYLAND_DISPLAY takes it; empty for the
// session's own (WAYLAND_DISPLAY, else wayland-0).
bool CompositorDrawsWindowDecorations(const QString& Display, std::chrono::milliseconds Bound);
