// Construction of the window, the one-shot start-up, the reload sequence and
// the close of the window. All on the UI thread.
#include "ui/main/Unit1.h"

#include "core/log_categories.h"
#include "platform/settings/station_setting.h"
#include "ui/toolkit/error_report.h"
#include "ui/update/Unit2.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>

#include <utility>

TForm1* Form1 = nullptr;

TForm1::TForm1(QWidget* AOwner) : TForm(AOwner), StationBaseURL(StationBaseURLSetting())
{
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
    InBackground = false;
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
    DocumentFetches.Shutdown();
    NowPlayingPolls.Shutdown();
    PictureFetches.Shutdown();
    ImageLoaderThreads.Shutdown();
    StartupThreads.CancelAll();
    if (StartupThreads.Running() > 0)
        MediaPlayer1->Stop();
    StartupThreads.Shutdown();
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
    DocumentFetches.CancelAll();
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
    NoDataMsg->SetVisible(true);
    NoDataMsg->SetText(QStringLiteral("Loading..."));
    LoadProgress->SetVisible(true);
    LoadProgress->SetValue(5);

    // The documents arrive off the UI thread; each step below runs on the UI
    // thread once the one before it has, and an error in one ends the reload there.
    LoadStationConfig([this] { ContinueReload(); });
}

void TForm1::ContinueReload()
{
    // No configuration, or one without a stream: the loading screen stays.
    if (StreamURL.isEmpty()) {
        qCWarning(LogConfig) << "The station configuration names no stream: nothing plays in this run";
        return;
    }
    LoadProgress->SetValue(15);
    CheckForUpdate([this] {
        LoadProgress->SetValue(20);
        const bool stopAskedWhileLoading = Playback.ReachPlayStep();
        PlayButtonClick(nullptr);
        // A stop asked over "Loading...": it takes effect now, after the play
        // step it followed, so the start just made ends before any sound.
        if (stopAskedWhileLoading)
            StopButtonClick(nullptr);
        // The pictures load in the background; the loader's last step ends "Loading...".
        ProcessImageList();
    });
}

void TForm1::FormClose(QObject*, TCloseAction&)
{
    // From here no input starts or stops the stream, and nothing plays any
    // more whatever the controls still show: the desktop's media controls say
    // so and the computer may sleep again.
    Playback.Closing();
    if (MediaPlayer1->State() == TMediaState::Playing) {
        qCInfo(LogMedia) << "Stopped: the window is closing";
        MediaPlayer1->Stop();
    }
    // The watchdog would otherwise take the stop for a lost stream and start it again.
    RestartTimer->SetEnabled(false);
    // Nor the image loader: its last step would poll the feed for a closed
    // window. Nor any document or picture on its way. All are cancelled before
    // any is waited for; cancelled transfers end at once, so the waits here are
    // short whatever the network does.
    ImageLoaderThreads.CancelAll();
    DocumentFetches.CancelAll();
    NowPlayingPolls.CancelAll();
    PictureFetches.CancelAll();
    // A start still under way must not report to a closing window.
    CancelStreamStart();
    ImageLoaderThreads.CancelAndJoin();
    DocumentFetches.CancelAndJoin();
    NowPlayingPolls.CancelAndJoin();
    PictureFetches.CancelAndJoin();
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
