#pragma once

#include <functional>

class QWidget;

// Runs Then on the UI thread once Window (or any control inside it) has been
// painted for the first time, after that frame is done: for the work a
// listener does not see, kept out of the way of the window's first frame.
// Then runs once; not at all when the window goes before it has painted.
void RunAfterFirstPaint(QWidget* Window, std::function<void()> Then);

// The same, or sooner: also once the event loop has run with Window minimised
// or hidden (a window-manager rule, a session restore, the desktop's hidden
// state), which gets no paint until the listener brings it back. For what
// the desktop must find while the window lives, whatever its first state.
void RunAfterFirstPaintOrWhileUnseen(QWidget* Window, std::function<void()> Then);
