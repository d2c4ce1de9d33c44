#include "platform/media/mpv_settings.h"

#include "core/desktop_identity.h"
#include "platform/http/user_agent.h"
#include "platform/media/mpv_handle.h"

#include <QByteArray>
#include <QtGlobal>

void ApplySafeSettings(TMpvHandle& Mpv)
{
    // Nothing from the user's mpv setup: no config files, no scripts (the
    // built-in ones included), no youtube-dl hook, no key or mouse bindings,
    // no terminal, no on-screen controller, no video window.
    Mpv.SetOption("config", "no");
    Mpv.SetOption("load-scripts", "no");
    Mpv.SetOption("ytdl", "no");
    Mpv.SetOption("input-default-bindings", "no");
    Mpv.SetOption("input-vo-keyboard", "no");
    Mpv.SetOption("input-terminal", "no");
    Mpv.SetOption("terminal", "no");
    Mpv.SetOption("osc", "no");
    // Nor the other scripts libmpv starts on its own (the statistics page, the
    // console, the automatic profiles): each is a Lua interpreter on a thread
    // of its own, and the first two set up the on-screen display's text
    // renderer with its fonts, for a player that shows no video.
    Mpv.SetOption("load-stats-overlay", "no");
    Mpv.SetOption("load-osd-console", "no");
    Mpv.SetOption("load-auto-profiles", "no");
    Mpv.SetOption("vid", "no");
    Mpv.SetOption("sid", "no");
    Mpv.SetOption("audio-display", "no");
    // No looking for side files next to what is played.
    Mpv.SetOption("audio-file-auto", "no");
    Mpv.SetOption("sub-auto", "no");
    Mpv.SetOption("cover-art-auto", "no");
    Mpv.SetOption("resume-playback", "no");
    Mpv.SetOption("save-position-on-quit", "no");

    // Playlists (.pls, .m3u, .xspf) are followed by the player itself
    // (stream_resolver.h), which hands libmpv only the audio's address: libmpv
    // follows none, and would not have a playlist fetched from the network
    // name local files or special protocols in any case.
    Mpv.SetOption("access-references", "no");
    Mpv.SetOption("load-unsafe-playlists", "no");
    Mpv.SetOption("prefetch-playlist", "no");
    Mpv.SetOption("loop-playlist", "no");
    Mpv.SetOption("loop-file", "no");

    // The network layer (libavformat) may only use these protocols, whatever a
    // playlist or a redirect asks for: both for the streams libmpv opens and
    // for those a demuxer opens itself (HLS segments).
    const char* protocols = "http,https,tls,tcp";
    // No reconnection inside libavformat: in this version it reconnects at the
    // end of any body whose length it was not told (and, with "at_eof", of
    // every body), so a playlist, which is read to its end, was fetched again
    // and again, hundreds of times a second for as long as the open lasted; and
    // it retried a refused entry at once, a second and three seconds later.
    // Each open now fetches a playlist once and tries each of its entries once;
    // a dropped stream is got back by the player itself, in rounds a second
    // apart (media_player.cpp).
    Mpv.SetKeyValueOption("stream-lavf-o", {{"protocol_whitelist", protocols}});
    Mpv.SetKeyValueOption("demuxer-lavf-o", {{"protocol_whitelist", protocols}});
    Mpv.SetOption("network-timeout", "10");
    Mpv.SetOption("user-agent", PlayerUserAgent);

    // Every TLS connection (the stream, a playlist, each redirect, HLS
    // segments) checks the certificate and the host name against the system's
    // trust store, as the HTTP client does; libmpv leaves this off by default.
    // The lowest TLS version cannot be set here: Debian's libavformat 5.1 uses
    // GnuTLS with the fixed priority "NORMAL" and has no option for it, and
    // without a system GnuTLS configuration that still accepts TLS 1.0 and 1.1
    // from a server that offers nothing newer.
    Mpv.SetOption("tls-verify", "yes");

    // A live stream is read ahead by the demuxer thread; the cache keeps
    // nothing behind the play position, or memory would grow for as long as
    // it plays. Ahead it holds what bridging a drop needs: the player gives a
    // lost stream 10 s (BridgeBound), and 10 s of a 320 kbit/s stream is
    // 400 KB; a server's burst beyond that is not worth keeping.
    Mpv.SetOption("cache", "yes");
    Mpv.SetOption("cache-secs", "10");
    Mpv.SetOption("demuxer-max-bytes", "512KiB");
    Mpv.SetOption("demuxer-max-back-bytes", "0");
    Mpv.SetOption("cache-on-disk", "no");

    // Stay alive with nothing loaded, and end a file at its end.
    Mpv.SetOption("idle", "yes");
    Mpv.SetOption("keep-open", "no");

    // The sound stream as the mixer lists it: the player's name, not the file's.
    Mpv.SetOption("audio-client-name", DesktopIdentity::Name.toUtf8().constData());
    Mpv.SetOption("title", DesktopIdentity::Name.toUtf8().constData());
    const QByteArray output = qgetenv("TOLVANE_AUDIO_OUTPUT");
    if (!output.isEmpty())
        Mpv.SetOption("ao", output.constData());
}
