// Construction of the window, the one-shot start-up, the reload sequence and
// the close of the window. All on the UI thread.
#include "ui/main/Unit1.h"
#include "ui/main/window_back_end.h"

#include "core/log_categories.h"
#include "platform/power/sleep_inhibitor.h"
#include "platform/settings/station_setting.h"
#include "ui/toolkit/error_report.h"
#include "ui/update/Unit2.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include <utility>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* AOwner, TForm1Options AOptions)
    : TForm(AOwner),
      Options(std::move(AOptions)),
      FPlaybackBackEnd(std::make_unique<TPlaybackBackEnd>(*this)),
      Playback(*FPlaybackBackEnd, *FPlaybackBackEnd, Station, Loading)
{
    Station.StationBaseURL = StationBaseURLSetting();
    CreateDesign();
    BindEvents();
    if (!Form1)
        Form1 = this;
    connect(this, &TForm::Closed, this, &TForm1::CloseOwnedWindows);

    // The desktop reports minimising and restoring the window; it has no phone.
    ApplicationEventService = PlatformApplicationEventService(this);
    if (ApplicationEventService)
        ApplicationEventService->SetApplicationEventHandler(
            [this](TApplicationEvent AAppEvent, QObject* AContext) { return HandleAppEvent(AAppEvent, AContext); });
    PhoneDialerService = PlatformPhoneDialerService();
    if (PhoneDialerService)
        PhoneDialerService->OnCallStateChanged = [this](const QString& ACallID, TCallState ACallState) {
            CallStateChanged(ACallID, ACallState);
        };
    NetState = std::make_unique<TNetworkState>();
    Random.seed(quint32(QDateTime::currentMSecsSinceEpoch()));
    MinimumPageHeight = 200.0f;
    // The menu slides in from one screen width to the left, whatever the window's width.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        FloatAnimation2->StartValue = -screen->geometry().width();
    ImageLoadQueue.Clear();
    MenuPages.Clear();
    AdvertImages.Clear();
    MenuLinks.Clear();
    OnNowTileBitmap = nullptr;
    // Disabled in the design and left at the default interval of 1000 ms: the
    // reload starts about a second after the event loop does.
    StartupTimer->SetEnabled(true);
}

TForm1::~TForm1()
{
    // No life-cycle event for a window being taken apart, and no step of a
    // background run for it: each is cancelled and waited for (briefly: a
    // cancel ends their transfers at once).
    ApplicationEventService.reset();
    Work.DocumentFetches.Shutdown();
    Work.NowPlayingPolls.Shutdown();
    Work.PictureFetches.Shutdown();
    Work.ImageLoaderThreads.Shutdown();
    // A start still inside the player is ended by the player's stop.
    CancelStreamStart();
    Work.StartupThreads.Shutdown();
    // The sleep lock outlives the window: nothing plays for it any more.
    if (Options.SleepInhibitor)
        Options.SleepInhibitor->SetHeld(false);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::StartupTimerTimer(QObject*)
{
    // Once per run, however long the reload takes.
    StartupTimer->SetEnabled(false);
    ReloadStation();
}

void TForm1::ReloadStation()
{
    MetaDataTimer->SetEnabled(false);
    ImageTimer->SetEnabled(false);
    // Nothing of an earlier load may land in the new one.
    Work.DocumentFetches.CancelAll();
    NowPlayingFetch->Cancel();
    PictureFetch->Cancel();

    for (int i = ScheduleDays->TabCount() - 1; i >= 0; --i)
        delete ScheduleDays->Tab(i);

    // The lists never own their objects: the pages stay, only the entries go.
    MenuPages.Clear();
    AdvertImages.Clear();
    MenuLinks.Clear();

    MenuPage->SetVisible(false);
    for (TControl* tile : MenuPage->Controls())
        delete tile;

    Playback.BeginReload();
    // "Loading..." with the bar at 5.
    Loading.Begin();

    // The documents arrive off the UI thread; each step below runs on the UI
    // thread once the one before it has, and an error in one ends the reload there.
    LoadStationConfig([this] { ContinueReload(); });
}

void TForm1::ContinueReload()
{
    // No configuration, or one without a stream: the loading screen stays.
    if (Station.StreamURL.isEmpty()) {
        qCWarning(LogConfig) << "The station configuration names no stream: nothing plays in this run";
        Loading.NoStream();
        return;
    }
    Loading.StreamFound();
    CheckForUpdate([this] {
        Loading.SetBar(20);
        // PlayButtonClick with no sender; a stop asked over "Loading..." takes
        // effect right after it, before any sound.
        Playback.ReloadPlayStep();
        // The pictures load in the background; the loader's last step ends "Loading...".
        ProcessImageList();
    });
}

void TForm1::FormClose(QObject*, TCloseAction&)
{
    // The player stops if it plays and the watchdog goes; from here no input
    // starts or stops the stream.
    Playback.Close();
    // Nor the image loader: its last step would poll the feed for a closed
    // window. Nor any document or picture on its way. All are cancelled before
    // any is waited for; cancelled transfers end at once, so the waits here are
    // short whatever the network does.
    Work.ImageLoaderThreads.CancelAll();
    Work.DocumentFetches.CancelAll();
    Work.NowPlayingPolls.CancelAll();
    Work.PictureFetches.CancelAll();
    // A start still under way must not report to a closing window.
    CancelStreamStart();
    Work.ImageLoaderThreads.CancelAndJoin();
    Work.DocumentFetches.CancelAndJoin();
    Work.NowPlayingPolls.CancelAndJoin();
    Work.PictureFetches.CancelAndJoin();
    NetState.reset();
    NotificationCenter1.CancelAll();
}

void TForm1::CloseOwnedWindows()
{
    // The notice refuses every close but its own button's, and would keep the
    // application running with no main window; it goes with its owner.
    for (TUpdateForm* notice : findChildren<TUpdateForm*>(Qt::FindDirectChildrenOnly))
        notice->CloseWithOwner();
    CloseErrorReports();
}
