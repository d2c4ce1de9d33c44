// The desktop's media controls (MPRIS2), handed in by the window's maker:
// what they show follows the playback controller, and what they ask for runs
// the window's handlers exactly as the keyboard's media keys do. On the UI thread.
#include "ui/main/Unit1.h"

#include "core/address_rules.h"
#include "core/desktop_identity.h"
#include "platform/mpris/mpris_service.h"
#include "ui/toolkit/error_report.h"

#include <QPointer>

void TForm1::BindMediaControls()
{
    TMprisService* controls = Options.MediaControls;
    if (!controls)
        return;
    // The controls outlive the window: a request that comes once it has gone
    // does nothing. Every request runs through the error guard, as every
    // event binding does.
    const QPointer<TForm1> window(this);
    const auto guarded = [window](void (TForm1::*Action)()) {
        return [window, Action] {
            if (window)
                RunGuarded([&] { (window->*Action)(); });
        };
    };
    controls->OnPlay = guarded(&TForm1::MediaControlsPlay);
    controls->OnPause = guarded(&TForm1::MediaControlsStop);
    controls->OnStop = guarded(&TForm1::MediaControlsStop);
    controls->OnPlayPause = guarded(&TForm1::MediaControlsPlayPause);
    controls->OnRaise = guarded(&TForm1::MediaControlsRaise);
    // As the window's own close: FormClose runs, then the application ends.
    controls->OnQuit = [window] {
        if (window)
            window->close();
    };
    controls->OnSetVolume = [window](double Volume) {
        if (window)
            RunGuarded([&] { window->Playback.SetVolume(Volume); });
    };

    // The playback controller is what the controls show: playing or not, the
    // station's line (its picture's address is set along with it), the
    // volume. The controller is the sender, so nothing is published once the
    // window's members are gone.
    connect(&Playback, &TPlaybackController::SoundingChanged, controls, [this] { PublishMediaControls(); });
    connect(&Playback, &TPlaybackController::NowPlayingTitleChanged, controls, [this] { PublishMediaControls(); });
    connect(&Playback, &TPlaybackController::VolumeChanged, controls, [this] { PublishMediaControls(); });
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
    Options.MediaControls->Publish(state);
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
