#pragma once

#include <mpv/client.h>

// libmpv's client functions, taken from libmpv when the player first needs
// them rather than by the dynamic loader at the program's start: libmpv and
// the two hundred libraries it brings (FFmpeg and what FFmpeg links) would
// otherwise all be mapped and relocated before the window's first frame.
struct TMpvFunctions {
    decltype(&mpv_create) create;
    decltype(&mpv_initialize) initialize;
    decltype(&mpv_terminate_destroy) terminate_destroy;
    decltype(&mpv_error_string) error_string;
    decltype(&mpv_free) free;
    decltype(&mpv_free_node_contents) free_node_contents;
    decltype(&mpv_set_option) set_option;
    decltype(&mpv_set_option_string) set_option_string;
    decltype(&mpv_get_property) get_property;
    decltype(&mpv_get_property_string) get_property_string;
    decltype(&mpv_set_property_string) set_property_string;
    decltype(&mpv_set_property_async) set_property_async;
    decltype(&mpv_observe_property) observe_property;
    decltype(&mpv_request_log_messages) request_log_messages;
    decltype(&mpv_command_ret) command_ret;
    decltype(&mpv_command_async) command_async;
    decltype(&mpv_wait_event) wait_event;
    decltype(&mpv_wakeup) wakeup;
};

// Loads libmpv on the first call, from any thread, and returns its functions;
// later calls return at once. Throws EAppError saying why when libmpv cannot
// be loaded or lacks a function (every call after a failure throws again).
const TMpvFunctions& Mpv();

// Loads libmpv on a thread of its own and returns at once, so that the first
// start does not wait for the dynamic loader; the thread is joined when the
// program ends. Calling it again does nothing.
void PreloadMpvLibrary();
