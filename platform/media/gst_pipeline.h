#pragma once

// One decoding pipeline, built by the player from what the stream is (never
// by GStreamer's automatic detection): an app source that the player's own
// HTTP client feeds, the parser or demuxer and the decoder the format needs,
// then conversion, resampling, volume and the audio output. Nothing in it
// fetches, opens a file or a socket.
//
//   MP3          appsrc ! mpegaudioparse ! mpg123audiodec ! ...
//   AAC (ADTS)   appsrc ! aacparse ! faad ! ...
//   Ogg          appsrc ! oggdemux ! vorbisdec | opusdec | flacparse ! flacdec ! ...
//   FLAC         appsrc ! flacparse ! flacdec ! ...
//   MPEG-TS      appsrc ! tsdemux ! aacparse ! faad ! ...
//   fMP4         appsrc ! qtdemux ! aacparse ! faad ! ...
//   ...          audioconvert ! audioresample ! volume ! (pulsesink | fakesink | alsasink)
//
// Push may be called from one feeding thread while another thread changes
// the state, sets the volume or reads the bus; the object goes (its pipeline
// stopped) only once the feeding thread has left Push.

#include "core/audio_format.h"
#include "platform/media/audio_output.h"
#include "platform/media/gst_library.h"

#include <QString>
#include <QStringList>

#include <chrono>

class TGstPipeline {
public:
    // The compressed audio the app source holds at most: what bridging a
    // drop needs (10 s of a 320 kbit/s stream is 400 KB) and no more, so a
    // server's burst cannot make memory grow; a fuller source makes Push wait.
    static constexpr guint64 MaxQueuedBytes = 512 * 1024;

    // The plug-ins every pipeline needs, whatever the format.
    static QStringList CommonPlugins();

    // Loads the plug-ins the format and the output need, builds the pipeline
    // and leaves it in NULL. Throws EAppError saying why it cannot.
    TGstPipeline(TAudioFormat Format, const TAudioOutput& Output, double Volume);
    ~TGstPipeline();
    TGstPipeline(const TGstPipeline&) = delete;
    TGstPipeline& operator=(const TGstPipeline&) = delete;

    TAudioFormat Format() const { return FFormat; }

    // Hands Size bytes to the app source, waiting while it is full. False
    // when the pipeline no longer takes data (stopping, or failed).
    // Discontinuous marks the first bytes after a gap (a new connection).
    bool Push(const char* Bytes, std::size_t Size, bool Discontinuous = false);

    // Asynchronous, as GStreamer changes states: the bus tells the outcome.
    void SetState(GstState State);
    // The next message of the bus within Timeout, or null; the caller unrefs it.
    GstMessage* NextMessage(std::chrono::milliseconds Timeout);
    // The stream time of what the output has played, or -1.
    qint64 PositionNs() const;
    void SetVolume(double Volume);

    // What the decoder reports: 0 until it knows.
    int SampleRate() const;
    int Channels() const;

    // The bit rate the parser measured over the frames it has seen (or, where
    // none measures it, the one the stream's header names), from a tag
    // message of this pipeline's bus; 0 when none said it. A tag message may
    // carry neither.
    static qint64 BitRateOf(GstMessage* Tags);

    // Is the message from this pipeline's own elements (and not an old one)?
    GstElement* Pipeline() const { return FPipeline; }

private:
    void Build(const TAudioOutput& Output, double Volume);
    void Release();
    GstElement* Make(const char* Factory);
    void LinkDemuxerTo(GstElement* Demuxer, GstElement* Next);
    static void PadAdded(GstElement* Demuxer, GstPad* Pad, gpointer Next);
    static GstPadProbeReturn AcrossParts(GstPad* Pad, GstPadProbeInfo* Info, gpointer Pipeline);

    TAudioFormat FFormat;
    GstElement* FPipeline = nullptr;
    GstElement* FSource = nullptr;
    GstElement* FDecoder = nullptr;
    GstElement* FVolume = nullptr;
    GstBus* FBus = nullptr;
};
