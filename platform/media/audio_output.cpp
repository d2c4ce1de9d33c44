/*
 * Picks the audio output from the environment and builds its GStreamer sink. ChosenAudioOutput
 * turns the variable into a plug-in, a factory name and a short name; MakeAudioSink turns that
 * record into an element. The plug-in must be loaded between the two calls, since the factory is
 * looked up by name and no registry is there to find it.
 */
#include "platform/media/audio_output.h"

#include "core/app_error.h"
#include "core/desktop_identity.h"

#include <QByteArray>
#include <QtGlobal>

TAudioOutput ChosenAudioOutput()
{
    const QString name = qEnvironmentVariable("TOLVANE_AUDIO_OUTPUT", QStringLiteral("pulse"));
    if (name == QLatin1String("null"))
        return {{QStringLiteral("coreelements")}, QStringLiteral("fakesink"), name};
    // A variable that is set but empty does not get the default above, so emptiness is tested too,
    // and the name is written out for both cases.
    if (name == QLatin1String("pulse") || name.isEmpty())
        return {{QStringLiteral("pulseaudio")}, QStringLiteral("pulsesink"), QStringLiteral("pulse")};
    if (name == QLatin1String("alsa"))
        return {{QStringLiteral("alsa")}, QStringLiteral("alsasink"), name};
    // Matching is exact and case-sensitive: "Pulse" ends here rather than falling back to the
    // default.
    throw EAppError(QStringLiteral("The audio output \"%1\" is not one the player knows (null, pulse, alsa).").arg(name));
}

GstElement* MakeAudioSink(const TAudioOutput& Output)
{
    const TGstFunctions& gst = Gst();
    GstElement* sink = gst.gst_element_factory_make(Output.Element.toUtf8().constData(), "output");
    if (!sink)
        throw EAppError(QStringLiteral("The audio player could not make its audio output (%1).").arg(Output.Element));
    if (Output.Element == QLatin1String("fakesink")) {
        // Played in real time, as a sound card would take it.
        gst.g_object_set(sink, "sync", TRUE, nullptr);
        return sink;
    }
    if (Output.Element == QLatin1String("pulsesink")) {
        const QByteArray name = DesktopIdentity::Name.toUtf8();
        gst.g_object_set(sink, "client-name", name.constData(), nullptr);
        // The stream as the mixer lists it: the player's name and icon, as music.
        const QByteArray properties = "props, application.name=(string)\"" + name +
                                      "\", application.icon_name=(string)\"" + DesktopIdentity::AppId.toUtf8() +
                                      "\", application.id=(string)\"" + DesktopIdentity::AppId.toUtf8() +
                                      "\", media.role=(string)music, media.name=(string)\"" + name + "\"";
        if (GstStructure* structure = gst.gst_structure_from_string(properties.constData(), nullptr)) {
            // The property takes its own copy, so the structure is still ours to free.
            gst.g_object_set(sink, "stream-properties", structure, nullptr);
            gst.gst_structure_free(structure);
        }
    }
    return sink;
}
