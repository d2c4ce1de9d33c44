#pragma once

// GStreamer's functions, taken from libgstreamer when the player first needs
// them rather than by the dynamic loader at the program's start, so that
// nothing of the media back end is mapped before the window's first frame.
//
// GStreamer is started without its plug-in registry: nothing is scanned and
// no registry cache is written anywhere (HOME stays as it was). The plug-ins
// a pipeline needs are loaded by file, by name, when it is built
// (LoadPlugins), so a run maps only those its streams use.

// Only the types, constants and field macros of the headers are used here:
// every call goes through Gst(). Casts stay plain casts, with no call into
// GLib's type system.
#ifndef G_DISABLE_CAST_CHECKS
#define G_DISABLE_CAST_CHECKS
#endif
#include <gst/gst.h>

#include <QString>
#include <QStringList>

#define TOLVANE_GST_FUNCTIONS(X)                  \
    X(gst_init_check)                            \
    X(gst_plugin_load_file)                      \
    X(gst_object_unref)                          \
    X(gst_object_ref)                            \
    X(gst_mini_object_unref)                     \
    X(gst_element_factory_make)                  \
    X(gst_pipeline_new)                          \
    X(gst_bin_add)                               \
    X(gst_element_link)                          \
    X(gst_element_set_state)                     \
    X(gst_element_get_state)                     \
    X(gst_element_sync_state_with_parent)        \
    X(gst_element_get_bus)                       \
    X(gst_element_get_static_pad)                \
    X(gst_element_query_position)                \
    X(gst_bus_timed_pop)                         \
    X(gst_message_parse_error)                   \
    X(gst_message_parse_state_changed)           \
    X(gst_buffer_new_memdup)                     \
    X(gst_buffer_get_size)                       \
    X(gst_caps_from_string)                      \
    X(gst_caps_get_structure)                    \
    X(gst_pad_get_current_caps)                  \
    X(gst_pad_query_caps)                        \
    X(gst_pad_link)                              \
    X(gst_pad_unlink)                            \
    X(gst_pad_get_peer)                          \
    X(gst_message_parse_tag)                     \
    X(gst_pad_add_probe)                         \
    X(gst_pad_probe_info_get_event)              \
    X(gst_element_get_clock)                     \
    X(gst_clock_get_time)                        \
    X(gst_element_get_base_time)                 \
    X(gst_element_get_start_time)                \
    X(gst_event_copy_segment)                    \
    X(gst_event_new_segment)                     \
    X(gst_tag_list_get_uint)                     \
    X(gst_structure_get_int)                     \
    X(gst_structure_get_name)                    \
    X(gst_structure_from_string)                 \
    X(gst_structure_free)                        \
    X(g_object_set)                              \
    X(g_signal_connect_data)                     \
    X(g_signal_emit_by_name)                     \
    X(g_error_free)                              \
    X(g_free)

struct TGstFunctions {
#define TOLVANE_GST_MEMBER(Name) decltype(&::Name) Name;
    TOLVANE_GST_FUNCTIONS(TOLVANE_GST_MEMBER)
#undef TOLVANE_GST_MEMBER
};

// Loads libgstreamer and starts it (without a registry) on the first call,
// from any thread, and returns its functions; later calls return at once.
// Throws EAppError saying why when it cannot be loaded or started (every call
// after a failure throws again).
const TGstFunctions& Gst();

// Loads GStreamer, then the plug-ins of Plugins, on a thread of its own and
// returns at once, so that the first open does not wait for the dynamic
// loader; joined at the program's end. Calling it again does nothing.
void PreloadGstLibrary(const QStringList& Plugins = {});

// Loads each plug-in of Names ("mpg123", "ogg", ...: the file
// libgstNAME.so in GStreamer's plug-in folder) unless already loaded. Throws
// EAppError naming the first that cannot be loaded.
void LoadPlugins(const QStringList& Names);

// The plug-ins this process has loaded, by name, for the tests.
QStringList LoadedPlugins();
