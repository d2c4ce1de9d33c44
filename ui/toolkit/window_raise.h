#pragma once

#include <QString>

class QWidget;

// Brings a window to the front as the listener would: shown if hidden,
// restored if minimised (keeping it maximised if it was), raised and given
// the keyboard. The desktop decides in the end: a Wayland compositor raises a
// window only with an activation token from whatever asked for it (a launch,
// a notification), which ActivationToken hands on; empty when there is none.
// UI thread.
void RaiseWindow(QWidget& Window, const QString& ActivationToken = {});
