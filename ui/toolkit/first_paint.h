#pragma once

#include <functional>

class QWidget;

// Runs Then on the UI thread once Window (or any control inside it) has been
// painted for the first time, after that frame is done: for the work a
// listener does not see, kept out of the way of the window's first frame.
// Then runs once; not at all when the window goes before it has painted.
void RunAfterFirstPaint(QWidget* Window, std::function<void()> Then);
