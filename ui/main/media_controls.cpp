// The desktop's media controls (MPRIS2): what they show follows the window's
// own state, and what they ask for runs the window's handlers exactly as the
// keyboard's media keys do. On the UI thread.
#include "ui/main/Unit1.h"

#include "core/address_rules.h"
#include "core/desktop_identity.h"
#include "ui/toolkit/error_report.h"

void TForm1::BindMediaControls()
{
    // Every request runs through the error guard, as every event binding does.
    const auto guarded = [this](void (TForm1::*Action)()) {
        return [this, Action] { RunGuarded([&] { (this->*Action)(); }); };
    };
    MediaControls.OnPlay = guarded(&TForm1::MediaControlsPlay);
    MediaControls.OnPause = guarded(&TForm1::MediaControlsStop);
    MediaControls.OnStop = guarded(&TForm1::MediaControlsStop);
    MediaControls.OnPlayPause = guarded(&TForm1::MediaControlsPlayPause);
    MediaControls.OnRaise = guarded(&TForm1::MediaControlsRaise);
    // As the window's own close: FormClose runs, then the application ends.
    MediaControls.OnQuit = [this] { close(); };
    MediaControls.OnSetVolume = [this](double Volume) { RunGuarded([&] { Playback.SetVolume(Volume); }); };

    // The playback controller is what the controls show: playing or not, the
    // station's line (its picture's address is set along with it), the
    // volume. The controls are the context, so nothing is published once they
    // are gone.
    connect(&Playback, &TPlaybackController::SoundingChanged, &MediaControls, [this] { PublishMediaControls(); });
    connect(&Playback, &TPlaybackController::NowPlayingTitleChanged, &MediaControls,
            [this] { PublishMediaControls(); });
    connect(&Playback, &TPlaybackController::VolumeChanged, &MediaControls, [this] { PublishMediaControls(); });
    PublishMediaControls();
}

void TForm1::PublishMediaControls()
{
    TMprisState state;
    state.Playing = Playback.Sounding();
    // The line as the feed sent it (an "&" is the title's own), without the
    // blank the design puts after the station's name; never the version text
    // the logo's taps put on the label for a while.
    state.Title = Playback.NowPlayingTitle().trimmed();
    // The station the player is made for; its documents carry no name of their own.
    state.Artist = DesktopIdentity::Name;
    // Only a web address: the desktop would fetch whatever is named here, and
    // a station's feed must not point it at the listener's own files.
    const QString picture = Playback.NowPlayingImageURL();
    if (IsWebPageAddress(picture) && picture != QStringLiteral("about:blank"))
        state.ArtUrl = picture;
    state.Volume = Playback.Volume();
    MediaControls.Publish(state);
}

// Play, stop and play-pause do what the media keys do (FormKeyUp): playing
// starts only from stopped.
void TForm1::MediaControlsPlay()
{
    Playback.PlayUnlessAsked();
}

// A live stream cannot pause: pausing stops, as the stop key does.
void TForm1::MediaControlsStop()
{
    Playback.Stop();
}

void TForm1::MediaControlsPlayPause()
{
    Playback.PlayPause();
}

void TForm1::MediaControlsRaise()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}
