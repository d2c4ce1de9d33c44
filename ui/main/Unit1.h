#pragma once

// The player's main window: its components under their design names, the
// handlers bound to them, and the state the window's code shares.
// Everything here runs on the UI thread.

#include <QRandomGenerator>

#include "core/string_list.h"
#include "core/xml_document.h"
#include "platform/http/net_http_client.h"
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

    // ---- State shared by the window's code ----
    // The station's web server; the configuration and update documents lie below it.
    QString StationBaseURL;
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

    // ---- Menu tiles, navigation, keys and resizing ----

    // ---- Pages, links and contacts from the configuration ----

    // ---- Schedule ----

    // ---- Update check ----

    // ---- Now playing, images, background and notifications ----

private:
    void CreateDesign();
    void CreateHeader(TScrollBox* Parent);
    void CreateNowPlayingBar(TScrollBox* Parent);
    void CreatePageArea(TScrollBox* Parent);
    void CreateContactsPage(TLayout* Page);
    void CreateNonVisualComponents();
    void BindEvents();
    void ApplyStationEntry(const TXMLNode& Entry, int Position);
    static bool EntryIsVisible(const TXMLNode& Entry);
};

// The one main window of the application, for the code that reads its size.
extern TForm1* Form1;
