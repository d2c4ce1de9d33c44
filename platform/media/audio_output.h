#pragma once

#include "platform/media/gst_library.h"

#include <QString>
#include <QStringList>

// Where the audio goes: the desktop's sound server (PulseAudio, which
// PipeWire serves too) unless TOLVANE_AUDIO_OUTPUT names another output:
// "null" (nothing heard, played in real time: the tests), "pulse", "alsa".
struct TAudioOutput {
    QStringList Plugins;     // the plug-ins it needs
    QString Element;         // the sink's factory name
    QString Name;            // as TOLVANE_AUDIO_OUTPUT says it
};

// Throws EAppError for an output the player does not know.
TAudioOutput ChosenAudioOutput();

// The sink, named as the desktop's mixer should show the stream: the
// player's name and icon, as music. Throws EAppError when it cannot be made.
GstElement* MakeAudioSink(const TAudioOutput& Output);
