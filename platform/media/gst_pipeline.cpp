/*
 * Builds and runs the chain that turns a stream's encoded bytes into sound, from an application
 * source through decoder and volume to the sink. Build sets it up from the format's entry; Push
 * then feeds the source, and GStreamer's own threads carry the data on, so PadAdded and
 * AcrossParts run there and not on the caller's thread. Elements belong to the pipeline once
 * added, and the class's pointers to them are borrowed.
 */
#include "platform/media/gst_pipeline.h"

#include "core/app_error.h"
#include "core/log_categories.h"

#include <QStringList>

namespace {

// What one format needs. Plug-in names and element names are separate lists because a plug-in can
// hold several elements: flacparse comes from audioparsers, flacdec from flac.
struct TFormatChain {
    QStringList Plugins;
    const char* SourceCaps;
    // Elements after the source, in order; the first is a demuxer when
    // Demuxed (its audio pad appears once it has read the stream).
    QStringList Elements;
    bool Demuxed = false;
};

// Two rules bind each entry: its last element is the decoder, because Build takes elements.back()
// as FDecoder, and a demuxed entry has at least two elements, because Build reads elements[1].
TFormatChain ChainFor(TAudioFormat Format)
{
    switch (Format) {
    case TAudioFormat::Mp3:
        return {{"audioparsers", "mpg123"}, "audio/mpeg, mpegversion=(int)1", {"mpegaudioparse", "mpg123audiodec"}};
    case TAudioFormat::AacAdts:
        return {{"audioparsers", "faad"}, "audio/mpeg, mpegversion=(int)4", {"aacparse", "faad"}};
    case TAudioFormat::OggVorbis:
        return {{"ogg", "vorbis"}, "application/ogg", {"oggdemux", "vorbisdec"}, true};
    case TAudioFormat::OggOpus:
        return {{"ogg", "opus"}, "application/ogg", {"oggdemux", "opusdec"}, true};
    case TAudioFormat::OggFlac:
        return {{"ogg", "audioparsers", "flac"}, "application/ogg", {"oggdemux", "flacparse", "flacdec"}, true};
    case TAudioFormat::Flac:
        return {{"audioparsers", "flac"}, "audio/x-flac", {"flacparse", "flacdec"}};
    case TAudioFormat::MpegTs:
        return {{"mpegtsdemux", "audioparsers", "faad"},
                "video/mpegts, systemstream=(boolean)true, packetsize=(int)188",
                {"tsdemux", "aacparse", "faad"},
                true};
    case TAudioFormat::Mp4:
        return {{"isomp4", "audioparsers", "faad"}, "video/quicktime", {"qtdemux", "aacparse", "faad"}, true};
    case TAudioFormat::Unknown: break;
    }
    throw EAppError(QStringLiteral("not a format the player decodes"));
}

}   // namespace

QStringList TGstPipeline::CommonPlugins()
{
    return {QStringLiteral("app"), QStringLiteral("audioconvert"), QStringLiteral("audioresample"),
            QStringLiteral("volume")};
}

// The destructor does not run for an object whose constructor throws, so a half-built pipeline is
// released here before the error goes on.
TGstPipeline::TGstPipeline(TAudioFormat Format, const TAudioOutput& Output, double Volume) : FFormat(Format)
{
    try {
        Build(Output, Volume);
    } catch (...) {
        Release();
        throw;
    }
}

void TGstPipeline::Build(const TAudioOutput& Output, double Volume)
{
    const TFormatChain chain = ChainFor(FFormat);
    // Without a registry a factory exists only once its plug-in is loaded, so this comes before
    // the first Make.
    LoadPlugins(CommonPlugins() + chain.Plugins + Output.Plugins);
    const TGstFunctions& gst = Gst();
    FPipeline = gst.gst_pipeline_new("stream");
    if (!FPipeline)
        throw EAppError(QStringLiteral("The audio player could not make its pipeline."));
    FBus = gst.gst_element_get_bus(FPipeline);

    FSource = Make("appsrc");
    GstCaps* caps = gst.gst_caps_from_string(chain.SourceCaps);
    // A byte stream, live from the network: no seeking, no length.
    gst.g_object_set(FSource, "caps", caps, "format", int(GST_FORMAT_BYTES), "stream-type", 0, "is-live", FALSE,
                     "block", TRUE, "max-bytes", MaxQueuedBytes, "emit-signals", FALSE, nullptr);
    gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(caps));

    std::vector<GstElement*> elements;
    for (const QString& name : chain.Elements)
        elements.push_back(Make(name.toUtf8().constData()));
    FDecoder = elements.back();
    GstElement* convert = Make("audioconvert");
    GstElement* resample = Make("audioresample");
    FVolume = Make("volume");
    SetVolume(Volume);
    // Not made through Make, so it has to be added to the pipeline by hand before it can be
    // linked.
    GstElement* sink = MakeAudioSink(Output);
    gst.gst_bin_add(GST_BIN_CAST(FPipeline), sink);

    bool linked = gst.gst_element_link(FSource, elements.front());
    // A demuxer has no audio pad yet, so the fixed links begin after it: Ogg FLAC links flacparse
    // to flacdec at i = 1, while Ogg Vorbis, with only oggdemux and vorbisdec, links nothing in
    // the loop. MP3 begins at 0.
    std::size_t first = chain.Demuxed ? 1 : 0;
    if (chain.Demuxed)
        LinkDemuxerTo(elements.front(), elements[1]);
    for (std::size_t i = first; i + 1 < elements.size(); ++i)
        linked = linked && gst.gst_element_link(elements[i], elements[i + 1]);
    linked = linked && gst.gst_element_link(FDecoder, convert) && gst.gst_element_link(convert, resample) &&
             gst.gst_element_link(resample, FVolume) && gst.gst_element_link(FVolume, sink);
    if (!linked)
        throw EAppError(QStringLiteral("The audio player could not link its pipeline for %1.").arg(AudioFormatName(FFormat)));
}

TGstPipeline::~TGstPipeline()
{
    Release();
}

void TGstPipeline::Release()
{
    // Tested before Gst(), which throws when the library could not be loaded. It also makes a
    // second call do nothing.
    if (!FPipeline)
        return;
    const TGstFunctions& gst = Gst();
    // Waits for the streaming threads to stop; a Push waiting for room
    // returns at once.
    gst.gst_element_set_state(FPipeline, GST_STATE_NULL);
    if (FBus)
        gst.gst_object_unref(FBus);
    gst.gst_object_unref(FPipeline);
    FPipeline = nullptr;
    FBus = nullptr;
}

// The pipeline takes over the new element's floating reference, so the result is borrowed and goes
// with the pipeline, also when a later step of Build throws.
GstElement* TGstPipeline::Make(const char* Factory)
{
    const TGstFunctions& gst = Gst();
    GstElement* element = gst.gst_element_factory_make(Factory, nullptr);
    if (!element)
        throw EAppError(QStringLiteral("The audio player has no GStreamer element %1.").arg(QString::fromLatin1(Factory)));
    gst.gst_bin_add(GST_BIN_CAST(FPipeline), element);
    return element;
}

void TGstPipeline::LinkDemuxerTo(GstElement* Demuxer, GstElement* Next)
{
    Gst().g_signal_connect_data(Demuxer, "pad-added", G_CALLBACK(&TGstPipeline::PadAdded), Next, nullptr,
                                GConnectFlags(0));
}

void TGstPipeline::PadAdded(GstElement*, GstPad* Pad, gpointer NextElement)
{
    // On a streaming thread of the demuxer: each new stream it finds. Only
    // audio goes on; a chained Ogg stream's next part replaces the last.
    const TGstFunctions& gst = Gst();
    // Caps already set on the pad say what it carries; without them, what it could carry is asked.
    // Either call hands over a reference, and the name is copied because it lives inside the caps
    // released below.
    GstCaps* caps = gst.gst_pad_get_current_caps(Pad);
    if (!caps)
        caps = gst.gst_pad_query_caps(Pad, nullptr);
    const GstStructure* structure = caps ? gst.gst_caps_get_structure(caps, 0) : nullptr;
    const QByteArray type = structure ? QByteArray(gst.gst_structure_get_name(structure)) : QByteArray();
    if (caps)
        gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(caps));
    if (!type.startsWith("audio/"))
        return;
    GstPad* sink = gst.gst_element_get_static_pad(static_cast<GstElement*>(NextElement), "sink");
    if (!sink)
        return;
    // An input pad takes one peer only: with the previous part still linked, the new link would be
    // refused.
    if (GstPad* old = gst.gst_pad_get_peer(sink)) {
        gst.gst_pad_unlink(old, sink);
        gst.gst_object_unref(old);
    }
    // The pipeline, a GStreamer object: the probe touches nothing of ours.
    gst.gst_pad_add_probe(Pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &TGstPipeline::AcrossParts,
                          GST_ELEMENT_PARENT(GST_PAD_PARENT(Pad)), nullptr);
    if (gst.gst_pad_link(Pad, sink) != GST_PAD_LINK_OK)
        qCWarning(LogMedia).noquote() << "The stream's audio (" + QString::fromLatin1(type) + ") does not fit its decoder";
    gst.gst_object_unref(sink);
}

GstPadProbeReturn TGstPipeline::AcrossParts(GstPad*, GstPadProbeInfo* Info, gpointer PipelineElement)
{
    // On the demuxer's streaming thread, for each event of a stream part
    // (icecast starts a new Ogg chain at every title, with its time from zero).
    const TGstFunctions& gst = Gst();
    GstEvent* event = gst.gst_pad_probe_info_get_event(Info);
    if (!event)
        return GST_PAD_PROBE_OK;
    // A live stream has no end: one part's end must not end the output.
    // Where the stream really stops, the feeding side sees it first.
    if (GST_EVENT_TYPE(event) == GST_EVENT_EOS)
        return GST_PAD_PROBE_DROP;
    if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
        return GST_PAD_PROBE_OK;
    // A later part begins where the output is now, not back at zero, so that
    // it plays in time instead of late.
    auto* pipeline = static_cast<GstElement*>(PipelineElement);
    GstClock* clock = gst.gst_element_get_clock(pipeline);
    if (!clock)
        return GST_PAD_PROBE_OK;   // the first part, before the output ever played
    // While playing, running time is clock time minus base time. Otherwise the start time serves,
    // which keeps the running time at which the pipeline last paused.
    GstClockTime running = gst.gst_element_get_start_time(pipeline);
    if (GST_STATE(pipeline) == GST_STATE_PLAYING)
        running = gst.gst_clock_get_time(clock) - gst.gst_element_get_base_time(pipeline);
    gst.gst_object_unref(clock);
    GstSegment segment;
    gst.gst_event_copy_segment(event, &segment);
    // A base already at or past the output's position is kept, since a segment is only ever moved
    // forward.
    if (segment.format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(running) || segment.base >= running)
        return GST_PAD_PROBE_OK;
    // The base is added to the running time of everything in the segment. A part starting at zero
    // when the output is 180 s in gets a base of 180 s, so its first sample is due now and not 180
    // s ago.
    segment.base = running;
    // The probe's data slot owns its event: the new one takes that place, and the one it replaces
    // must be released by hand.
    GST_PAD_PROBE_INFO_DATA(Info) = gst.gst_event_new_segment(&segment);
    gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(event));
    return GST_PAD_PROBE_OK;
}

// Copies the bytes, so the caller may reuse them on return. The source was made with "block" set,
// so the call waits while its queue is full, which holds the feeding thread to the pace of
// playback. False means the source takes no more data, for instance once the pipeline is set to
// NULL.
bool TGstPipeline::Push(const char* Bytes, std::size_t Size, bool Discontinuous)
{
    const TGstFunctions& gst = Gst();
    GstBuffer* buffer = gst.gst_buffer_new_memdup(Bytes, Size);
    if (Discontinuous)
        GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
    GstFlowReturn flow = GST_FLOW_OK;
    gst.g_signal_emit_by_name(FSource, "push-buffer", buffer, &flow);
    // The signal, unlike the C function of that name, leaves the caller's reference in place.
    gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(buffer));
    return flow == GST_FLOW_OK;
}

void TGstPipeline::SetState(GstState State)
{
    Gst().gst_element_set_state(FPipeline, State);
}

// Returns null when nothing arrives within Timeout; a message returned is the caller's to unref.
// Bus time is in nanoseconds: 250 ms becomes 250,000,000.
GstMessage* TGstPipeline::NextMessage(std::chrono::milliseconds Timeout)
{
    return Gst().gst_bus_timed_pop(FBus, GstClockTime(Timeout.count()) * GST_MSECOND);
}

qint64 TGstPipeline::PositionNs() const
{
    gint64 position = -1;
    if (!Gst().gst_element_query_position(FPipeline, GST_FORMAT_TIME, &position))
        return -1;
    return position;
}

void TGstPipeline::SetVolume(double Volume)
{
    Gst().g_object_set(FVolume, "volume", Volume, nullptr);
}

namespace {

// Reads one number from the caps agreed on the decoder's output. Zero means not known: no caps are
// set yet, or the field is missing, which leaves value untouched.
int DecodedCapsField(GstElement* Decoder, const char* Field)
{
    const TGstFunctions& gst = Gst();
    GstPad* out = gst.gst_element_get_static_pad(Decoder, "src");
    if (!out)
        return 0;
    int value = 0;
    if (GstCaps* caps = gst.gst_pad_get_current_caps(out)) {
        if (const GstStructure* structure = gst.gst_caps_get_structure(caps, 0))
            gst.gst_structure_get_int(structure, Field, &value);
        gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(caps));
    }
    gst.gst_object_unref(out);
    return value;
}

}   // namespace

int TGstPipeline::SampleRate() const
{
    return DecodedCapsField(FDecoder, "rate");
}

int TGstPipeline::Channels() const
{
    return DecodedCapsField(FDecoder, "channels");
}

qint64 TGstPipeline::BitRateOf(GstMessage* Tags)
{
    const TGstFunctions& gst = Gst();
    GstTagList* tags = nullptr;
    gst.gst_message_parse_tag(Tags, &tags);
    if (!tags)
        return 0;
    guint bitRate = 0;
    // The nominal rate is asked only when the tags give no actual one. Many tag messages carry
    // neither, so 0 means this message does not tell.
    if (!gst.gst_tag_list_get_uint(tags, GST_TAG_BITRATE, &bitRate))
        gst.gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, &bitRate);
    gst.gst_mini_object_unref(GST_MINI_OBJECT_CAST(tags));
    return qint64(bitRate);
}
