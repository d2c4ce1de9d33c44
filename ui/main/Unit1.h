#pragma once

// The player's main window. Its public surface is the design's: the
// components under their design names, the handlers bound to them, and the
// state the design names (the station's addresses, the lists, the loading
// screen and the playback controller, which the window shows); beyond it only
// the one seam of window_options.h, through which its maker hands in the
// desktop's services and tests set their knobs and wait for its work.
// Everything here runs on the UI thread.

#include <QDate>
#include <QRandomGenerator>

#include <functional>
#include <mutex>
#include <vector>

#include "core/document_limits.h"
#include "core/failure_log_gate.h"
#include "core/loading_screen.h"
#include "core/now_playing_document.h"
#include "core/playback_controller.h"
#include "core/station_addresses.h"
#include "core/station_walk.h"
#include "core/string_list.h"
#include "core/xml_document.h"
#include "platform/http/document_fetcher.h"
#include "platform/http/fetched_document.h"
#include "platform/http/net_http_client.h"
#include "platform/media/media_player.h"
#include "platform/net_state/NetworkState.h"
#include "platform/notifications/notification_center.h"
#include "platform/phone/phone_dialer.h"
#include "platform/threads/background_threads.h"
#include "ui/main/window_options.h"
#include "ui/toolkit/application_events.h"
#include "ui/toolkit/bitmap.h"
#include "ui/toolkit/buttons.h"
#include "ui/toolkit/error_report.h"
#include "ui/toolkit/float_animation.h"
#include "ui/toolkit/form.h"
#include "ui/toolkit/gestures.h"
#include "ui/toolkit/grid_layout.h"
#include "ui/toolkit/image.h"
#include "ui/toolkit/mobile_style.h"
#include "ui/toolkit/panel.h"
#include "ui/toolkit/progress_bar.h"
#include "ui/toolkit/scroll_box.h"
#include "ui/toolkit/shapes.h"
#include "ui/toolkit/tab_control.h"
#include "ui/toolkit/text_controls.h"
#include "ui/toolkit/timer.h"
#include "ui/toolkit/web_browser.h"

class TMemo;

class TForm1 : public TForm {
    Q_OBJECT
public:
    // Builds the window in its design state, binds the services Options hands
    // in, and arms the one-shot start-up timer.
    explicit TForm1(QWidget* AOwner = nullptr, TForm1Options AOptions = {});
    ~TForm1() override;

    // ---- The seam beyond the design (window_options.h) ----
    TForm1Options Options;
    TForm1Work Work;

    // ---- Components of the design, in creation order ----
    TRectangle* Rectangle1;
    TLayout* Layout4;
    TLabel* PlayerStatus;
    TLayout* Layout5;
    TScrollBox* ScrollBox1;
    TLayout* Layout1;
    TImage* LogoImage;
    TImage* HomeIcon;
    TLayout* Layout2;
    TRoundRect* RoundRect1;
    TLabel* MetaData;
    TImage* PlayButton;
    TImage* StopButton;
    TLayout* Layout3;
    TLayout* ContactsPage;
    TScrollBox* ScrollBox2;
    TImage* EmailImage;
    TLabel* EmailAddress;
    TImage* PhoneImage;
    TLabel* PhoneNumber;
    TImage* AddressImage;
    TLabel* Address1;
    TLabel* Address2;
    TLabel* Address3;
    TLabel* Address4;
    TImage* FacebookImage;
    TLabel* Facebook;
    TImage* TwitterImage;
    TLabel* Twitter;
    TLabel* Blankscrollspace;
    TImage* InstagramImage;
    TLabel* Instagram;
    TLayout* SchedulePage;
    TTabControl* ScheduleDays;
    TText* NoDataMsg;
    TFloatAnimation* FloatAnimation1;
    TProgressBar* LoadProgress;
    TVertScrollBox* MenuScrollBox;
    TGridLayout* MenuPage;
    TFloatAnimation* FloatAnimation2;
    TLayout* OnNowPage;
    TRectangle* OnNowImage;
    TLayout* HTMLPage;
    TPanel* Panel1;
    TWebBrowser* WebBrowser1;
    TLayout* Layout6;
    TSpeedButton* MenuButton;

    // ---- Non-visual components ----
    TTimer* StartupTimer;
    TTimer* RestartTimer;
    TTimer* ImageTimer;
    TTimer* MetaDataTimer;
    TStyleBook* StyleBook1;
    TGestureManager* GestureManager1;
    TXMLDocument XMLData;
    TXMLDocument SCXMLData;
    TXMLDocument XMLMetaData;
    TNetHTTPClient NetHTTPClient1;
    // The design's one request: every GET of the window goes through this
    // download service, off the UI thread, on NetHTTPClient1.
    TDocumentFetcher NetHTTPRequest1{NetHTTPClient1};
    std::unique_ptr<TMediaPlayer> MediaPlayer1;

    // ---- State shared by the window's code ----
    // The station's base address (the setting) and the addresses its
    // configuration gives.
    TStationAddresses Station;
    std::unique_ptr<TNetworkState> NetState;
    float MinimumPageHeight = 200.0f;
    TBitmap* OnNowTileBitmap = nullptr;
    TStringList<TBitmap> ImageLoadQueue;
    TStringList<TLayout> MenuPages;
    TStringList<> AdvertImages;
    TStringList<> MenuLinks;
    int LogoTapCount = 0;

    // ---- Start-up, reload and shutdown ----
    void FormClose(QObject* Sender, TCloseAction& Action);
    void StartupTimerTimer(QObject* Sender);
    void ReloadStation();
    // Fetches the configuration off the UI thread and applies it on the UI
    // thread when it arrives; Then runs after a configuration was applied.
    void LoadStationConfig(std::function<void()> Then = {});

    // ---- The loading screen ----
    // Where the reload stands: NoDataMsg and LoadProgress follow it (playback_display.cpp).
    TLoadingScreen Loading;

private:
    // The media player and the network state service as the playback
    // controller drives and asks them (window_back_end.cpp).
    class TPlaybackBackEnd;
    std::unique_ptr<TPlaybackBackEnd> FPlaybackBackEnd;
    // Cancels a start under way and waits for its thread.
    void CancelStreamStart();

public:
    // ---- Playback and the watchdog ----
    // The one object that decides playback, with the now-playing line and
    // the background notification: every input goes to it, and what the
    // window shows of playback follows its signals (playback_display.cpp).
    TPlaybackController Playback;
    void PlayButtonClick(QObject* Sender);
    void StopButtonClick(QObject* Sender);
    void RestartTimerTimer(QObject* Sender);

    // ---- Menu tiles, navigation, keys and resizing ----
    // Builds one tile at the end of the menu and returns its picture's bitmap,
    // queued for the image loader. Page and Link choose what a tap does.
    TBitmap* AddMenuTile(TLayout* Page, const QString& Title, const QString& IconName, const QString& Link);
    void MenuPageTap(QObject* Sender, const QPointF& Point);
    void MenuPageClick(QObject* Sender);
    void MenuButtonClick(QObject* Sender);
    void LogoImageClick(QObject* Sender);
    void Layout3Gesture(QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);
    void FormKeyUp(QObject* Sender, quint16& Key, QChar& KeyChar, TShiftState Shift);
    void ScrollBox1Click(QObject* Sender);
    void FormResize(QObject* Sender);
    // The tile that opened the page shown: the keyboard focus returns to it.
    QPointer<TControl> PageOpener;
    // The current width and height of the window (Form1) that the tiles and
    // the show blocks are sized from: its client size, which the design sizes
    // (360 by 591) describe; the frame the desktop adds is not part of it.
    QSizeF CurrentWindowSize() const;

    // ---- Pages, links and contacts from the configuration ----
    void EmailAddressClick(QObject* Sender);
    void PhoneNumberClick(QObject* Sender);
    void LoadFacebook(QObject* Sender);
    void LoadTwitter(QObject* Sender);
    void LoadInstagram(QObject* Sender);

    // ---- Schedule ----
    // Fetches the schedule documents at these addresses off the UI thread, in
    // order, for the walk's schedule steps to take one by one; Then runs on the
    // UI thread once they are all in.
    void FetchSchedulesAhead(const QStringList& URLs, std::function<void()> Then);
    // The schedule step of the configuration walk, for a schedule entry whose flag is on.
    void LoadSchedule(const TXMLNode& Entry);
    // One show block at the foot of a day column, from the show element's fields.
    void AddScheduleShow(TScrollBox* Column, const TXMLNode& Show, const QString& DayName);
    void AddScheduleShow(TScrollBox* Column, const TShowFields& Show, const QString& DayName);
    void ScheduleGesture(QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);
    void ShowBlockResize(QObject* Sender);

    // ---- Update check ----
    // Fetches the update document off the UI thread; on the UI thread, opens
    // the notice when it names a newer build, then runs Then.
    void CheckForUpdate(std::function<void()> Then = {});

    // ---- Now playing, images, background and notifications ----
    // Polls the now-playing document (also called directly, with no sender).
    void MetaDataTimerTimer(QObject* Sender);
    // Fetches the picture of the now-playing line for the On Now page and tile.
    void ImageTimerTimer(QObject* Sender);
    // Starts the image loader thread over ImageLoadQueue and returns at once.
    void ProcessImageList();
    bool HandleAppEvent(TApplicationEvent AAppEvent, QObject* AContext);
    void CallStateChanged(const QString& ACallID, TCallState ACallState);
    void PresentNowPlayingNotification();
    // Takes the now-playing notification down: the stream it announced has stopped.
    void WithdrawNowPlayingNotification();
    void NotificationCenter1ReceiveLocalNotification(QObject* Sender, const TNotification& ANotification);
    TNotificationCenter NotificationCenter1;

    // ---- The desktop's media controls (Options.MediaControls) ----
    // What their requests run: what the media keys do.
    void MediaControlsPlay();
    void MediaControlsStop();
    void MediaControlsPlayPause();
    void MediaControlsRaise();

protected:
    // The box of the page shown, for the scroll keys (page_scrolling.cpp).
    TControl* KeyScrollTarget() override;

private:
    // Once the window has closed: the update notice and any error message go
    // with it, as with an application's main window.
    void CloseOwnedWindows();
    // Seeded from the clock at construction and at each configuration load.
    QRandomGenerator Random;
    // The now-playing poll and the On Now picture on their way.
    TCancelToken NowPlayingFetch = std::make_shared<TCancellation>();
    TCancelToken PictureFetch = std::make_shared<TCancellation>();
    // Reports the window minimised or hidden as the application in the background.
    std::unique_ptr<TApplicationEventService> ApplicationEventService;
    // What the media controls show: the playback controller's state.
    void PublishMediaControls();

    void CreateDesign();
    void CreateHeader(TScrollBox* Parent);
    void CreateNowPlayingBar(TScrollBox* Parent);
    void CreatePageArea(TScrollBox* Parent);
    void CreateContactsPage(TLayout* Page);
    void CreateNonVisualComponents();
    void BindEvents();
    void BindMediaControls();
    void BindSleepInhibitor();
    void BindPlaybackDisplay();
    // The configuration as fetched: read, then walked once its schedules are in.
    void ReceiveStationConfig(const TFetchedText& Outcome, std::function<void()> Then);
    void WalkStationConfig();
    // The addresses of the schedule documents the walk will fetch, in document order.
    QStringList ScheduleSourcesAhead();
    // What the window builds from the walk of the configuration and of a
    // schedule document, call by call (station_builder.h).
    class TStationBuilder;
    class TScheduleDaysBuilder;
    // Schedule documents fetched ahead of the walk, taken in order by LoadSchedule.
    std::vector<TFetchedText> SchedulesAhead;
    void ApplyUpdateDocument(const TFetchedText& Outcome);
    // The rest of the reload once the configuration is applied.
    void ContinueReload();
    // The now-playing poll's outcome, read and handed to the playback controller.
    void ReceiveNowPlayingDocument(const TFetchedText& Outcome);
    // Held by a start-up thread while it talks to the player.
    std::mutex StreamStartLock;
    // Pages, links and contacts: the configuration entries that become tiles
    // and pages, from the texts the walk read.
    void AddPhotoEntry(const QString& Icon, const QString& Title);
    void AddAdvertEntry(const QString& Image, const QString& Link);
    void AddHTMLEntry(bool External, const QString& Icon, const QString& Source, const QString& Title);
    // An information page, hidden, with its heading; its body takes the
    // paragraphs, font size and colour as they are read.
    struct TInfoPage {
        TLayout* Page = nullptr;
        TMemo* Body = nullptr;
    };
    TInfoPage AddInfoPage(const QString& Title);
    void AddInfoTile(const TInfoPage& Info, const QString& Icon, const QString& Title);
    void SetContactsRow(TContactsField Field, const QString& Text);
    void AddContactsTile(const QString& Icon, const QString& Title);
    // Menu tiles: the slide-in of a page a tile opens.
    void AddPageSlideIn(TLayout* Page, qreal FromX);
    // Schedule: its document read into day tabs, today's tab selected; then its tile.
    void LoadScheduleDays(const QString& Source, const QString& Images);
    void AddScheduleTile(const QString& Icon, const QString& Title);
    // One day tab with its heading; returns the column its shows go into.
    TScrollBox* AddScheduleDay(const QString& DayName);
    // Background and phone calls: the phone's dialer, where the platform has one.
    std::shared_ptr<IFMXPhoneDialerService> PhoneDialerService;
    // Diagnostics of the poll: a failure is logged when it starts or changes,
    // and the recovery once, not every poll (UI thread).
    TFailureLogGate NowPlayingFailures;
    void LogNowPlayingPoll(const QString& Failure, const TNowPlayingReading& Reading);
};

// The one main window of the application, for the code that reads its size.
extern TForm1* Form1;
