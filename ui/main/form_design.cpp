// The window's fixed design: every component under its name, with its nesting,
// order, alignment, size, texts, fonts, colours and visibility.
#include "ui/main/Unit1.h"
#include "ui/main/design_helpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>

// Builds the tree from the outside in: a parent must exist before its children are created in it,
// and CreatePageArea must have run before the menu bar is handed to MenuScrollBox. No handlers are
// attached here, since BindEvents does that and needs these controls to exist already.
void TForm1::CreateDesign()
{
    setObjectName(QStringLiteral("Form1"));
    SetCaption(QStringLiteral("Tolvane Radio Player"));
    move(0, 0);
    // The design heights add up to this: 568 for Layout5 and 23 for the status strip make 591.
    // Inside Layout5 the header takes 100 and the now-playing bar 48, which leaves the 420 that
    // Layout3 is given. Change one and the others must follow.
    SetClientSize(360, 591);
    SetFillColor(TAlphaColors::Null);

    // Has to come before the first RecogniseRightSwipe: that helper passes on the pointer
    // GestureManager1 holds at that moment, and it is set in this call.
    CreateNonVisualComponents();
    RecogniseRightSwipe(this, GestureManager1);

    // The backdrop is created ahead of its siblings, as later Qt siblings stack above earlier
    // ones; made last, it would cover the whole window.
    Rectangle1 = Create<TRectangle>(this, "Rectangle1");
    Rectangle1->SetAlign(TAlignLayout::Contents);
    Rectangle1->SetSize(360, 591);
    Rectangle1->SetFillColor(TAlphaColors::Whitesmoke);

    Layout4 = Create<TLayout>(this, "Layout4");
    Layout4->SetBoundsRect(QRectF(0, 568, 360, 23));
    Layout4->SetAlign(TAlignLayout::MostBottom);

    PlayerStatus = Create<TLabel>(Layout4, "PlayerStatus");
    PlayerStatus->SetBoundsRect(QRectF(0, 1, 360, 22));
    PlayerStatus->SetAlign(TAlignLayout::Bottom);
    PlayerStatus->SetAnchors(akLeft | akBottom);
    // One line, cut at the window's edge with an ellipsis where it is cut: a
    // long message (the configuration fetch's error names the address) is
    // read whole in the tooltip, as plain text, wrapped, and by a screen
    // reader as the line's description.
    PlayerStatus->ChangeTextSettings([](TTextSettings& s) {
        s.WordWrap = false;
        s.Trimming = TTextTrimming::Character;
    });
    // Connected before the first SetText, so that "Connecting..." reaches the tooltip too. The
    // conversion escapes markup characters, so an address containing "a=1&b=2" or a "<" shows as
    // written, and it yields rich text, which Qt wraps in a tooltip where it would leave plain
    // text on one line. With the label as context, the connection ends when the label goes.
    connect(PlayerStatus, &TTextControl::TextChanged, PlayerStatus, [this](const QString& Text) {
        PlayerStatus->setToolTip(Qt::convertFromPlainText(Text, Qt::WhiteSpaceNormal));
    });
    PlayerStatus->SetText(QStringLiteral("Connecting..."));

    Layout5 = Create<TLayout>(this, "Layout5");
    Layout5->SetSize(360, 568);
    Layout5->SetAlign(TAlignLayout::Client);
    Layout5->SetHitTest(true);
    RecogniseRightSwipe(Layout5, GestureManager1);

    ScrollBox1 = Create<TScrollBox>(Layout5, "ScrollBox1");
    ScrollBox1->SetSize(360, 568);
    ScrollBox1->SetAlign(TAlignLayout::Client);
    RecogniseRightSwipe(ScrollBox1, GestureManager1);

    // The two top-aligned strips come first and the page area takes the rest: the header covers 0
    // to 100, the bar 100 to 148, and the pages start at 148.
    CreateHeader(ScrollBox1);
    CreateNowPlayingBar(ScrollBox1);
    CreatePageArea(ScrollBox1);

    // Created after the page area so that it stacks above the pages it overlaps. It starts hidden.
    Layout6 = Create<TLayout>(ScrollBox1, "Layout6");
    Layout6->SetBoundsRect(QRectF(0, 488, 360, 56));
    Layout6->SetAlign(TAlignLayout::Bottom);
    Layout6->SetVisible(false);
    // The bar has a gesture entry of its own with no gestures: a swipe on it is not recognised.
    Layout6->SetGestureManager(GestureManager1);
    Layout6->SetStandardGestures(0);

    MenuButton = Create<TSpeedButton>(Layout6, "MenuButton");
    MenuButton->SetBoundsRect(QRectF(0, 0, 48, 48));
    MenuButton->SetStyleLookup(QStringLiteral("priortoolbutton"));
    MenuButton->SetText(QStringLiteral("MenuButton"));

    // The bar lies over the foot of every page: their boxes scroll on until
    // their last row stands clear above it (the schedule's day columns and the
    // information pages, made later, likewise).
    MenuScrollBox->SetCoveringBar(Layout6);
    ScrollBox2->SetCoveringBar(Layout6);
}

// The timers, the style book and the gesture manager are children of the form, which deletes them
// with itself; the media player is given no parent and is owned by its unique_ptr instead. The
// timers are all switched off here, so none can fire before BindEvents has given it a handler.
void TForm1::CreateNonVisualComponents()
{
    StartupTimer = new TTimer(this);
    StartupTimer->setObjectName(QStringLiteral("StartupTimer"));
    StartupTimer->SetEnabled(false);

    RestartTimer = new TTimer(this);
    RestartTimer->setObjectName(QStringLiteral("RestartTimer"));
    RestartTimer->SetEnabled(false);
    RestartTimer->SetInterval(2000);

    ImageTimer = new TTimer(this);
    ImageTimer->setObjectName(QStringLiteral("ImageTimer"));
    ImageTimer->SetEnabled(false);

    MetaDataTimer = new TTimer(this);
    MetaDataTimer->setObjectName(QStringLiteral("MetaDataTimer"));
    MetaDataTimer->SetEnabled(false);
    MetaDataTimer->SetInterval(20000);

    MediaPlayer1 = std::make_unique<TMediaPlayer>();

    StyleBook1 = new TStyleBook(this);
    StyleBook1->setObjectName(QStringLiteral("StyleBook1"));

    GestureManager1 = new TGestureManager(this);
    GestureManager1->setObjectName(QStringLiteral("GestureManager1"));
    GestureManager1->Sensitivity = 80;
}

void TForm1::CreateHeader(TScrollBox* Parent)
{
    Layout1 = Create<TLayout>(Parent, "Layout1");
    Layout1->SetBoundsRect(QRectF(0, 0, 360, 100));
    Layout1->SetAlign(TAlignLayout::Top);

    LogoImage = Create<TImage>(Layout1, "LogoImage");
    LogoImage->SetSize(360, 100);
    LogoImage->SetAlign(TAlignLayout::Client);
    AssignDesignPicture(LogoImage->Bitmap(), "logo-header.png");
    RecogniseRightSwipe(LogoImage, GestureManager1);

    // Made after the logo so that it lies over the logo's top left corner. A click on either runs
    // LogoImageClick.
    HomeIcon = Create<TImage>(Layout1, "HomeIcon");
    HomeIcon->SetBoundsRect(QRectF(0, 0, 41, 41));
    AssignDesignPicture(HomeIcon->Bitmap(), "home.png");
}

void TForm1::CreateNowPlayingBar(TScrollBox* Parent)
{
    Layout2 = Create<TLayout>(Parent, "Layout2");
    Layout2->SetBoundsRect(QRectF(0, 100, 360, 48));
    Layout2->SetAlign(TAlignLayout::Top);
    RecogniseRightSwipe(Layout2, GestureManager1);

    RoundRect1 = Create<TRoundRect>(Layout2, "RoundRect1");
    RoundRect1->SetSize(360, 48);
    RoundRect1->SetAlign(TAlignLayout::Contents);
    RoundRect1->SetFillKind(TBrushKind::Gradient);
    RoundRect1->SetFillGradient(TGradientStyle::Radial,
                                {{0xFF186331, 0.0}, {TAlphaColors::White, 1.0}});

    // The label fills what the bar leaves it: 360 less a margin of 10 on each side gives the 340
    // of its design bounds.
    MetaData = Create<TLabel>(RoundRect1, "MetaData");
    MetaData->SetBoundsRect(QRectF(10, 0, 340, 48));
    MetaData->SetAlign(TAlignLayout::Client);
    MetaData->SetMargins({10, 0, 10, 0});
    // The style gives the family and size; the stored size of 20 does not show.
    MetaData->SetStyledSettings(ssFamily | ssSize);
    MetaData->ChangeTextSettings([](TTextSettings& s) {
        s.FontSize = 20;
        s.HorzAlign = TTextAlign::Center;
        s.WordWrap = false;
    });
    // The station's line as written: "News & Weather" keeps its ampersand.
    MetaData->SetShowAccelChar(false);
    MetaData->SetText(QStringLiteral("Tolvane Radio "));

    // Play and stop both start hidden, so the bar offers neither until other code shows one. At
    // the design width play ends at 307, and its right margin of 5 brings it to 312, where stop
    // begins.
    PlayButton = Create<TImage>(RoundRect1, "PlayButton");
    PlayButton->SetBoundsRect(QRectF(267, 0, 40, 48));
    PlayButton->SetAlign(TAlignLayout::Right);
    PlayButton->SetMargins({0, 0, 5, 0});
    AssignDesignPicture(PlayButton->Bitmap(), "play.png");
    PlayButton->SetVisible(false);

    StopButton = Create<TImage>(RoundRect1, "StopButton");
    StopButton->SetBoundsRect(QRectF(312, 0, 40, 48));
    StopButton->SetAlign(TAlignLayout::Right);
    StopButton->SetMargins({0, 0, 3, 0});
    AssignDesignPicture(StopButton->Bitmap(), "stop.png");
    StopButton->SetVisible(false);
}

// The pages are siblings that share one area, most of them aligned to fill it, so visibility alone
// decides which is seen. At the start that is the loading message: every page is hidden, and
// MenuScrollBox stays visible but holds only the hidden grid. A page added here must be hidden
// too, or it would show during loading.
void TForm1::CreatePageArea(TScrollBox* Parent)
{
    Layout3 = Create<TLayout>(Parent, "Layout3");
    Layout3->SetBoundsRect(QRectF(0, 148, 360, 420));
    Layout3->SetAlign(TAlignLayout::Client);
    Layout3->SetHitTest(true);
    RecogniseRightSwipe(Layout3, GestureManager1);

    ContactsPage = Create<TLayout>(Layout3, "ContactsPage");
    ContactsPage->SetSize(360, 396);
    ContactsPage->SetAlign(TAlignLayout::Client);
    ContactsPage->SetHitTest(true);
    ContactsPage->SetVisible(false);
    RecogniseRightSwipe(ContactsPage, GestureManager1);
    CreateContactsPage(ContactsPage);

    SchedulePage = Create<TLayout>(Layout3, "SchedulePage");
    SchedulePage->SetSize(360, 349);
    SchedulePage->SetAlign(TAlignLayout::Client);
    SchedulePage->SetVisible(false);
    RecogniseRightSwipe(SchedulePage, GestureManager1);

    ScheduleDays = Create<TTabControl>(SchedulePage, "ScheduleDays");
    ScheduleDays->SetSize(360, 349);
    ScheduleDays->SetAlign(TAlignLayout::Client);
    ScheduleDays->SetFullSize(true);
    ScheduleDays->SetTabHeight(49);
    ScheduleDays->SetTabIndex(0);
    ScheduleDays->SetTabPosition(TTabPosition::PlatformDefault);
    RecogniseRightSwipe(ScheduleDays, GestureManager1);

    NoDataMsg = Create<TText>(Layout3, "NoDataMsg");
    NoDataMsg->SetBoundsRect(QRectF(0, 20, 360, 129));
    NoDataMsg->SetAlign(TAlignLayout::Top);
    NoDataMsg->SetMargins({0, 20, 0, 0});
    NoDataMsg->SetHitTest(false);
    NoDataMsg->ChangeTextSettings([](TTextSettings& s) {
        s.FontSize = 30;
        s.FontColor = TAlphaColors::Green;
    });
    NoDataMsg->SetText(QStringLiteral("Loading..."));

    // Nothing starts this by a call: hiding the message is the trigger. Property and trigger are
    // named by strings, which the compiler does not check, so a misspelling would only show at run
    // time. Unlike the menu's animation, it is given no inverse trigger.
    FloatAnimation1 = new TFloatAnimation(NoDataMsg);
    FloatAnimation1->setObjectName(QStringLiteral("FloatAnimation1"));
    FloatAnimation1->PropertyName = QStringLiteral("Opacity");
    FloatAnimation1->StartValue = 1;
    FloatAnimation1->StopValue = 0;
    FloatAnimation1->Duration = 0.5;
    FloatAnimation1->AnimationType = TAnimationType::Out;
    FloatAnimation1->Trigger = QStringLiteral("IsVisible=false");

    LoadProgress = Create<TProgressBar>(NoDataMsg, "LoadProgress");
    LoadProgress->SetBoundsRect(QRectF(120, 83, 129, 10));

    MenuScrollBox = Create<TVertScrollBox>(Layout3, "MenuScrollBox");
    MenuScrollBox->SetSize(360, 271);
    MenuScrollBox->SetAlign(TAlignLayout::Client);
    MenuScrollBox->SetHitTest(false);
    MenuScrollBox->SetShowScrollBars(false);

    // At the design width three tiles of 120 fill a row of 360. The grid is aligned to the top
    // rather than to the whole box, so it can grow taller than the box and be scrolled.
    MenuPage = Create<TGridLayout>(MenuScrollBox, "MenuPage");
    MenuPage->SetSize(360, 191);
    MenuPage->SetAlign(TAlignLayout::Top);
    MenuPage->SetHitTest(false);
    MenuPage->SetItemWidth(120);
    MenuPage->SetItemHeight(120);
    MenuPage->SetVisible(false);

    // Showing the grid slides it in from the left, and hiding it runs the inverse. At -400 a grid
    // 360 wide has its right edge at -40, wholly out of sight; the start value has to stay beyond
    // the grid's width for that.
    FloatAnimation2 = new TFloatAnimation(MenuPage);
    FloatAnimation2->setObjectName(QStringLiteral("FloatAnimation2"));
    FloatAnimation2->PropertyName = QStringLiteral("Position.X");
    FloatAnimation2->StartValue = -400;
    FloatAnimation2->StopValue = 0;
    FloatAnimation2->Duration = 0.2;
    FloatAnimation2->AnimationType = TAnimationType::InOut;
    FloatAnimation2->Trigger = QStringLiteral("IsVisible=true");
    FloatAnimation2->TriggerInverse = QStringLiteral("IsVisible=false");

    OnNowPage = Create<TLayout>(Layout3, "OnNowPage");
    OnNowPage->SetSize(360, 191);
    OnNowPage->SetAlign(TAlignLayout::Client);
    OnNowPage->SetVisible(false);

    // The picture is the fill of a rounded rectangle, not an image control, so the corner radius
    // of 5 shapes the picture itself. It is centred at its own size and has no outline.
    OnNowImage = Create<TRectangle>(OnNowPage, "OnNowImage");
    OnNowImage->SetSize(360, 191);
    OnNowImage->SetAlign(TAlignLayout::Center);
    OnNowImage->SetHitTest(false);
    OnNowImage->SetStrokeKind(TBrushKind::None);
    OnNowImage->SetXRadius(5);
    OnNowImage->SetYRadius(5);
    OnNowImage->SetFillKind(TBrushKind::Bitmap);
    OnNowImage->SetFillWrapMode(TWrapMode::TileStretch);
    AssignDesignPicture(OnNowImage->FillBitmap(), "logo-square.png");

    // Page, panel and browser each fill the one around them, so the innermost lies under the
    // pointer. All three therefore listen for the swipe, and BindEvents gives each the same
    // handler.
    HTMLPage = Create<TLayout>(Layout3, "HTMLPage");
    HTMLPage->SetSize(360, 247);
    HTMLPage->SetAlign(TAlignLayout::Client);
    HTMLPage->SetHitTest(true);
    HTMLPage->SetVisible(false);
    RecogniseRightSwipe(HTMLPage, GestureManager1);

    Panel1 = Create<TPanel>(HTMLPage, "Panel1");
    Panel1->SetSize(360, 247);
    Panel1->SetAlign(TAlignLayout::Client);
    // The design disables the panel, but a disabled Qt widget takes its
    // children with it and the web page could not be scrolled or followed.
    RecogniseRightSwipe(Panel1, GestureManager1);

    WebBrowser1 = Create<TWebBrowser>(Panel1, "WebBrowser1");
    WebBrowser1->SetSize(360, 247);
    WebBrowser1->SetAlign(TAlignLayout::Client);
    // The browser control does not accept keyboard focus, so a click or the Tab key does not move
    // the focus from the player's controls to it.
    WebBrowser1->setFocusPolicy(Qt::NoFocus);
    RecogniseRightSwipe(WebBrowser1, GestureManager1);
}
