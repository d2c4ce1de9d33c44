#pragma once

// The player's main window: its components under their design names, the
// handlers bound to them, and the state the window's code shares.
// Everything here runs on the UI thread.

#include <QDate>
#include <QRandomGenerator>

#include <functional>

#include "core/failure_log_gate.h"
#include "core/now_playing_document.h"
#include "core/string_list.h"
#include "core/xml_document.h"
#include "platform/http/net_http_client.h"
#include "platform/media/media_player.h"
#include "platform/net_state/NetworkState.h"
#include "platform/notifications/notification_center.h"
#include "platform/phone/phone_dialer.h"
#include "ui/toolkit/application_events.h"
#include "ui/toolkit/background_threads.h"
#include "ui/toolkit/bitmap.h"
#include "ui/toolkit/buttons.h"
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

class TForm1 : public TForm {
    Q_OBJECT
public:
    // Builds the window in its design state and arms the one-shot start-up timer.
    explicit TForm1(QWidget* AOwner = nullptr);
    ~TForm1() override;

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
    TNetHTTPRequest NetHTTPRequest1{NetHTTPClient1};
    std::unique_ptr<TMediaPlayer> MediaPlayer1;

    // ---- State shared by the window's code ----
    // The station's web server; the configuration and update documents lie below it.
    QString StationBaseURL;
    std::unique_ptr<TNetworkState> NetState;
    bool InBackground = false;
    float MinimumPageHeight = 200.0f;
    TBitmap* OnNowTileBitmap = nullptr;
    TStringList<TBitmap> ImageLoadQueue;
    TStringList<TLayout> MenuPages;
    TStringList<> AdvertImages;
    TStringList<> MenuLinks;
    QString StreamURL;
    QString MetaDataURL;
    QString IconsURL;
    QString AdvertsURL;
    QString ScheduleURL;
    QString ScheduleImagesURL;
    QString FacebookURL;
    QString TwitterURL;
    QString InstagramURL;
    QString NowPlayingText;
    QString NowPlayingImageURL;
    bool PlayingOnWifi = false;
    int LogoTapCount = 0;
    // Seeded from the clock at construction and at each configuration load.
    QRandomGenerator Random;

    // ---- Start-up, reload and shutdown ----
    void FormClose(QObject* Sender, TCloseAction& Action);
    void StartupTimerTimer(QObject* Sender);
    void ReloadStation();
    void LoadStationConfig();

    // ---- Playback and the watchdog ----
    void PlayButtonClick(QObject* Sender);
    void StopButtonClick(QObject* Sender);
    void RestartTimerTimer(QObject* Sender);
    // The outcome of a start, run on the UI thread while the start-up thread waits.
    void StreamPlayingStep();
    void StreamFailedStep();
    // Cancels a start under way and waits for its thread; no start can follow.
    void CancelStreamStart();
    // The start-up threads; the window waits for them before it goes.
    TBackgroundThreads StartupThreads;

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

    // ---- Pages, links and contacts from the configuration ----
    void EmailAddressClick(QObject* Sender);
    void PhoneNumberClick(QObject* Sender);
    void LoadFacebook(QObject* Sender);
    void LoadTwitter(QObject* Sender);
    void LoadInstagram(QObject* Sender);

    // ---- Schedule ----
    // The schedule step of the configuration walk, for a schedule entry whose flag is on.
    void LoadSchedule(const TXMLNode& Entry);
    // One show block at the foot of a day column. Show is the show element;
    // its child elements are the block's fields.
    void AddScheduleShow(TScrollBox* Column, const TXMLNode& Show, const QString& DayName);
    void ScheduleGesture(QObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);
    void ShowBlockResize(QObject* Sender);
    // The local date whose weekday selects the day first shown; tests fix it.
    std::function<QDate()> ScheduleToday = &QDate::currentDate;

    // ---- Update check ----
    void CheckForUpdate();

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
    void NotificationCenter1ReceiveLocalNotification(QObject* Sender, const TNotification& ANotification);
    TNotificationCenter NotificationCenter1;
    // The image loader threads, one per run; the window waits for them before it goes.
    TBackgroundThreads ImageLoaderThreads;
    // Reports the window minimised or hidden as the application in the background.
    std::unique_ptr<TApplicationEventService> ApplicationEventService;

private:
    void CreateDesign();
    void CreateHeader(TScrollBox* Parent);
    void CreateNowPlayingBar(TScrollBox* Parent);
    void CreatePageArea(TScrollBox* Parent);
    void CreateContactsPage(TLayout* Page);
    void CreateNonVisualComponents();
    void BindEvents();
    void ApplyStationEntry(const TXMLNode& Entry);
    static bool EntryIsVisible(const TXMLNode& Entry);
    // Pages, links and contacts: the configuration entries that become tiles and pages.
    void AddPhotoEntry(const TXMLNode& Entry);
    void AddAdvertEntry(const TXMLNode& Entry);
    void AddHTMLEntry(const TXMLNode& Entry);
    void AddInfoEntry(const TXMLNode& Entry);
    void ApplyContactsEntry(const TXMLNode& Entry);
    // Menu tiles: the slide-in of a page a tile opens.
    void AddPageSlideIn(TLayout* Page, qreal FromX);
    // Schedule: one day tab with its heading and column of shows.
    void AddScheduleDay(const TXMLNode& Day);
    // Background and phone calls: the phone's dialer, where the platform has one.
    std::shared_ptr<IFMXPhoneDialerService> PhoneDialerService;
    // Diagnostics of the tasks that repeat: a failure is logged when it starts
    // or changes, and the recovery once, not every poll (UI thread).
    TFailureLogGate NowPlayingFailures;
    void LogNowPlayingPoll(const QString& Failure, const TNowPlayingReading& Reading);
    TFailureLogGate NetStateFailures;
};

// The one main window of the application, for the code that reads its size.
extern TForm1* Form1;
