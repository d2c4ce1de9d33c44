// The window as its design builds it, before the start-up timer has run.
#include "tests/ui/form_fixture.h"

#include <QImageReader>
#include <QRectF>

#include <algorithm>
#include <cmath>

namespace {

// Checks a newly built main window against the state its design should give it: the control tree,
// the texts and pictures, the timers and the data later steps fill. The tests read Form as the
// fixture hands it over and neither show it nor wait on the event loop. Expectations sit in
// tables; controls and pictures are looked up by object name, so renaming a control breaks its
// row. NamedAncestor turns the real widget tree into the simpler one the table describes, and
// geometry is compared only where a control would show.
struct DesignRow {
    const char* Name;
    const char* ClassName;
    const char* ParentName;   // the nearest named ancestor
    bool Visible;
    QRectF Bounds;            // checked where the control and its ancestors show
};

// Walks up from the object's parent, so an object never counts as its own ancestor. Unnamed
// parents and those named "content" are passed over, which lets a row name the control that
// matters rather than a widget in between.
QString NamedAncestor(const QObject* Object)
{
    for (const QObject* parent = Object->parent(); parent; parent = parent->parent()) {
        if (!parent->objectName().isEmpty() && parent->objectName() != QLatin1String("content"))
            return parent->objectName();
    }
    // No named ancestor up to the top gives an empty string, which matches no row's parent, so a
    // detached control fails its check.
    return {};
}

}  // namespace

TEST_F(FormTest, DesignStateAfterConstruction)
{
    // Row order is free, as each control is found by name. Bounds are relative to the parent, and
    // the stacked parts add up: in ScrollBox1 the heights 100, 48 and 420 make 568, and Layout4's
    // 23 below that make the window's 591. Rows with empty bounds are hidden controls, whose
    // bounds are not compared.
    const DesignRow rows[] = {
        {"Rectangle1", "TRectangle", "Form1", true, {0, 0, 360, 591}},
        {"Layout4", "TLayout", "Form1", true, {0, 568, 360, 23}},
        {"PlayerStatus", "TLabel", "Layout4", true, {0, 1, 360, 22}},
        {"Layout5", "TLayout", "Form1", true, {0, 0, 360, 568}},
        {"ScrollBox1", "TScrollBox", "Layout5", true, {0, 0, 360, 568}},
        {"Layout1", "TLayout", "ScrollBox1", true, {0, 0, 360, 100}},
        {"LogoImage", "TImage", "Layout1", true, {0, 0, 360, 100}},
        {"HomeIcon", "TImage", "Layout1", true, {0, 0, 41, 41}},
        {"Layout2", "TLayout", "ScrollBox1", true, {0, 100, 360, 48}},
        {"RoundRect1", "TRoundRect", "Layout2", true, {0, 0, 360, 48}},
        {"MetaData", "TLabel", "RoundRect1", true, {10, 0, 340, 48}},
        {"PlayButton", "TImage", "RoundRect1", false, {}},
        {"StopButton", "TImage", "RoundRect1", false, {}},
        {"Layout3", "TLayout", "ScrollBox1", true, {0, 148, 360, 420}},
        {"ContactsPage", "TLayout", "Layout3", false, {}},
        {"ScrollBox2", "TScrollBox", "ContactsPage", true, {0, 0, 360, 396}},
        {"SchedulePage", "TLayout", "Layout3", false, {}},
        {"ScheduleDays", "TTabControl", "SchedulePage", true, {0, 0, 360, 349}},
        {"NoDataMsg", "TText", "Layout3", true, {0, 20, 360, 129}},
        {"LoadProgress", "TProgressBar", "NoDataMsg", true, {120, 83, 129, 10}},
        {"MenuScrollBox", "TVertScrollBox", "Layout3", true, {0, 149, 360, 271}},
        {"MenuPage", "TGridLayout", "MenuScrollBox", false, {}},
        {"OnNowPage", "TLayout", "Layout3", false, {}},
        {"OnNowImage", "TRectangle", "OnNowPage", true, {0, 0, 360, 191}},
        {"HTMLPage", "TLayout", "Layout3", false, {}},
        {"Panel1", "TPanel", "HTMLPage", true, {0, 0, 360, 247}},
        {"WebBrowser1", "TWebBrowser", "Panel1", true, {0, 0, 360, 247}},
        {"Layout6", "TLayout", "ScrollBox1", false, {}},
        {"MenuButton", "TSpeedButton", "Layout6", true, {0, 0, 48, 48}},
        {"EmailImage", "TImage", "ScrollBox2", true, {10, 10, 50, 50}},
        {"EmailAddress", "TLabel", "ScrollBox2", true, {75, 23, 260, 23}},
        {"PhoneImage", "TImage", "ScrollBox2", true, {10, 70, 50, 50}},
        {"PhoneNumber", "TLabel", "ScrollBox2", true, {75, 85, 260, 23}},
        {"AddressImage", "TImage", "ScrollBox2", true, {10, 130, 50, 50}},
        {"Address1", "TLabel", "ScrollBox2", true, {75, 130, 260, 23}},
        {"Address2", "TLabel", "ScrollBox2", true, {75, 150, 260, 23}},
        {"Address3", "TLabel", "ScrollBox2", true, {75, 170, 260, 23}},
        {"Address4", "TLabel", "ScrollBox2", true, {75, 190, 260, 23}},
        {"FacebookImage", "TImage", "ScrollBox2", true, {10, 220, 50, 50}},
        {"Facebook", "TLabel", "ScrollBox2", true, {75, 235, 260, 23}},
        {"TwitterImage", "TImage", "ScrollBox2", true, {10, 280, 50, 50}},
        {"Twitter", "TLabel", "ScrollBox2", true, {75, 295, 260, 23}},
        {"Blankscrollspace", "TLabel", "ScrollBox2", true, {10, 335, 50, 50}},
        {"InstagramImage", "TImage", "ScrollBox2", true, {10, 340, 50, 50}},
        {"Instagram", "TLabel", "ScrollBox2", true, {75, 350, 260, 23}},
    };
    EXPECT_EQ(Form->Caption(), QStringLiteral("Tolvane Radio Player"));
    EXPECT_EQ(Form->ClientWidth(), 360);
    EXPECT_EQ(Form->ClientHeight(), 591);
    for (const DesignRow& row : rows) {
        SCOPED_TRACE(row.Name);
        // The search goes through all levels and accepts any TControl, so the exact class needs
        // its own check below.
        auto* control = Form->findChild<TControl*>(QLatin1String(row.Name));
        // A missing control ends the whole test here, since the lines below dereference the
        // pointer; the rows after it are then not checked.
        ASSERT_NE(control, nullptr);
        EXPECT_STREQ(control->metaObject()->className(), row.ClassName);
        EXPECT_EQ(NamedAncestor(control), QLatin1String(row.ParentName));
        // This is the control's own setting, not whether it can be seen: ScrollBox2 is expected to
        // be visible although its parent ContactsPage is hidden.
        EXPECT_EQ(control->Visible(), row.Visible);
        // Controls inside a hidden page are laid out when the page shows.
        if (control->isVisibleTo(Form.get())) {
            EXPECT_EQ(control->BoundsRect(), row.Bounds);
        }
    }
}

TEST_F(FormTest, DesignTextsPicturesAndTimers)
{
    EXPECT_EQ(Form->PlayerStatus->Text(), QStringLiteral("Connecting..."));
    // The comparison is exact, so the trailing space belongs to the expected text.
    EXPECT_EQ(Form->MetaData->Text(), QStringLiteral("Tolvane Radio "));
    EXPECT_EQ(Form->NoDataMsg->Text(), QStringLiteral("Loading..."));
    EXPECT_EQ(Form->NoDataMsg->TextSettings().FontSize, 30);
    EXPECT_EQ(Form->NoDataMsg->EffectiveColor(), QColor(0, 0x80, 0));
    EXPECT_EQ(Form->LoadProgress->Value(), 0);
    EXPECT_EQ(Form->MenuButton->StyleLookup(), QStringLiteral("priortoolbutton"));
    EXPECT_EQ(Form->MenuPage->ItemWidth(), 120);
    // The schedule's tabs and the menu's items are not part of the design, so both containers must
    // start empty.
    EXPECT_EQ(Form->ScheduleDays->TabCount(), 0);
    EXPECT_EQ(Form->MenuPage->Controls().size(), 0);

    // MetaData takes family and size from the style, so its stored 20 does not show.
    EXPECT_EQ(Form->MetaData->TextSettings().FontSize, 20);
    EXPECT_NE(Form->MetaData->EffectiveFont().pixelSize(), 20);

    // The design's pictures keep their sizes as files, and each is decoded at
    // the pixels its control shows: fitted into it with its proportions kept
    // (touching two opposite sides), never above the file's own size.
    const struct {
        const char* Name;
        const char* File;
        QSize Size;
    } pictures[] = {
        {"LogoImage", "logo-header.png", {800, 453}},    {"HomeIcon", "home.png", {92, 89}},
        {"PlayButton", "play.png", {1000, 1000}},        {"StopButton", "stop.png", {1000, 1000}},
        {"EmailImage", "contact-email.png", {240, 240}}, {"PhoneImage", "contact-phone.png", {240, 240}},
        {"AddressImage", "contact-address.png", {240, 240}},
        {"FacebookImage", "contact-facebook.png", {240, 240}},
        {"TwitterImage", "contact-twitter.png", {240, 240}},
        {"InstagramImage", "contact-instagram.png", {240, 240}},
    };
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture.Name);
        // The reader takes the size from the file itself, independent of what the control decoded.
        // A missing or unreadable resource gives an invalid size and fails here.
        EXPECT_EQ(QImageReader(QStringLiteral(":/assets/") + QLatin1String(picture.File)).size(), picture.Size);
        auto* image = Form->findChild<TImage*>(QLatin1String(picture.Name));
        ASSERT_NE(image, nullptr);
        const qreal ratio = image->devicePixelRatioF();
        // The box is the control's size in device pixels, rounded up: a width of 41 at a ratio of
        // 1.5 is 61.5 and becomes 62.
        const QSize box(int(std::ceil(image->width() * ratio)), int(std::ceil(image->height() * ratio)));
        const QSize decoded = image->Bitmap()->Image().size();
        // An empty picture, 0 by 0, would pass this limit; the next check is what rejects it.
        EXPECT_TRUE(decoded.width() <= box.width() && decoded.height() <= box.height())
            << decoded.width() << " x " << decoded.height() << " in " << box.width() << " x " << box.height();
        // One side must reach the box or the file's own size, whichever is smaller. At ratio 1 the
        // 800 by 453 logo in a 360 by 100 box must be 100 high, about 177 wide. At ratio 3 the 92
        // by 89 home icon in a 123 by 123 box stays at its file size.
        EXPECT_TRUE(decoded.width() == std::min(box.width(), picture.Size.width()) ||
                    decoded.height() == std::min(box.height(), picture.Size.height()))
            << decoded.width() << " x " << decoded.height() << " in " << box.width() << " x " << box.height();
        // Whole pixels shift the proportions a little, hence the tolerance: 177 by 100 gives 1.770
        // against the file's 1.766.
        EXPECT_NEAR(double(decoded.width()) / decoded.height(),
                    double(picture.Size.width()) / picture.Size.height(), 0.02);
    }
    // The stop symbol, shown while playing, keeps 40 by 40 of its 1000 by 1000.
    EXPECT_EQ(Form->StopButton->Bitmap()->Image().size(), QSize(40, 40) * Form->StopButton->devicePixelRatioF());
    // The square logo is the On Now page's stretched fill: it covers the shape.
    EXPECT_EQ(QImageReader(QStringLiteral(":/assets/logo-square.png")).size(), QSize(400, 400));
    const QSize square = Form->OnNowImage->FillBitmap()->Image().size();
    EXPECT_EQ(square.width(), square.height());
    // The longer side counts, since a square that covers the shape must be at least that long both
    // ways. For a shape of 360 by 191, sides from 360 to 400 pass, 400 being the file's own size.
    EXPECT_GE(square.width(), std::max(Form->OnNowImage->width(), Form->OnNowImage->height()));
    EXPECT_LE(square.width(), 400);

    // The rows hold the timers' pointers, so the table can only be built once Form exists.
    const struct {
        TTimer* Timer;
        bool Enabled;
        int Interval;
    } timers[] = {
        {Form->StartupTimer, true, 1000},   // armed by the constructor
        {Form->RestartTimer, false, 2000},
        {Form->ImageTimer, false, 1000},
        {Form->MetaDataTimer, false, 20000},
    };
    for (const auto& timer : timers) {
        SCOPED_TRACE(timer.Timer->objectName().toStdString());
        // An enabled timer needs the event loop to fire, and nothing in this test runs it, so the
        // start-up timer is seen armed with its handler not yet called from here.
        EXPECT_EQ(timer.Timer->Enabled(), timer.Enabled);
        EXPECT_EQ(timer.Timer->Interval(), timer.Interval);
    }
    // None of the three documents may be open yet.
    EXPECT_FALSE(Form->XMLData.Active());
    EXPECT_FALSE(Form->SCXMLData.Active());
    EXPECT_FALSE(Form->XMLMetaData.Active());
}

TEST_F(FormTest, ConstructorSetsUpSharedState)
{
    EXPECT_FALSE(Form->Playback.InBackground());
    EXPECT_FLOAT_EQ(Form->MinimumPageHeight, 200.0f);
    EXPECT_EQ(Form->OnNowTileBitmap, nullptr);
    EXPECT_EQ(Form->ImageLoadQueue.Count(), 0);
    EXPECT_EQ(Form->MenuPages.Count(), 0);
    // The window must take its base address from the fixture's local server, or requests built on
    // it would go elsewhere.
    EXPECT_EQ(Form->Station.StationBaseURL, Server.BaseURL());
    // The menu slides in from one screen width to the left.
    EXPECT_LT(Form->FloatAnimation2->StartValue, 0);
    // A fixed -400 would also be below zero and pass the check above, so it is ruled out
    // separately.
    EXPECT_NE(Form->FloatAnimation2->StartValue, -400);
}
