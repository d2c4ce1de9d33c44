// The menu's tiles: building one for each configured entry, and what a tap on
// one does. On the UI thread; the image loader fills the pictures later.
#include "ui/main/Unit1.h"

#include "core/menu_rules.h"
#include "platform/open_url/OpenViewURL.h"
#include "ui/main/accessibility.h"

namespace {

TTileTarget TargetOf(const TLayout* Page, const QString& Link)
{
    if (Page)
        return Link.isEmpty() ? TTileTarget::Page : TTileTarget::InAppLink;
    return Link.isEmpty() ? TTileTarget::Nothing : TTileTarget::ExternalLink;
}

// A tile's caption as written, empty for a tile without one.
QString TileTitle(const TControl& Tile)
{
    const auto* caption = Tile.findChild<TLabel*>();
    return caption ? caption->Text() : QString();
}

}  // namespace

void TForm1::AddPageSlideIn(TLayout* Page, qreal FromX)
{
    // Each time the page is shown it slides in from the right edge of the window.
    auto* animation = new TFloatAnimation(Page);
    animation->PropertyName = QStringLiteral("Position.X");
    animation->StartValue = FromX;
    animation->StopValue = 0;
    animation->Duration = 0.2;
    animation->AnimationType = TAnimationType::In;
    animation->Interpolation = TInterpolationType::Linear;
    animation->Trigger = QStringLiteral("IsVisible=true");
    animation->TriggerInverse = QStringLiteral("IsVisible=false");
    animation->Enabled = true;
}

TBitmap* TForm1::AddMenuTile(TLayout* Page, const QString& Title, const QString& IconName, const QString& Link)
{
    const QSizeF windowSize = CurrentWindowSize();
    const qreal windowWidth = windowSize.width();
    const qreal windowHeight = windowSize.height();
    const TTileTarget target = TargetOf(Page, Link);

    // Every tile resizes every cell: the grid takes the size of its latest tile.
    const qreal cell = MenuCellSize(windowWidth, windowHeight);
    MenuPage->SetItemWidth(cell);
    MenuPage->SetItemHeight(MenuPage->ItemWidth());

    if (Page)
        AddPageSlideIn(Page, windowWidth);

    // Created inside the grid, so it is its last child and fills the next cell.
    auto* tile = new TRectangle(MenuPage);
    tile->SetPadding({0, 0, 0, 0});
    tile->SetFillKind(TBrushKind::None);
    tile->SetStrokeKind(TBrushKind::None);
    tile->SetHitTest(true);
    tile->OnClick = [this](QObject* Sender) { MenuPageClick(Sender); };
    tile->OnTap = [this](QObject* Sender, const QPointF& Point) { MenuPageTap(Sender, Point); };

    auto* picture = new TRectangle(tile);
    picture->SetBoundsRect(TilePictureBounds(cell, target));
    picture->SetXRadius(TilePictureCornerRadius(cell, target));
    picture->SetYRadius(TilePictureCornerRadius(cell, target));
    picture->SetFillKind(TBrushKind::Bitmap);
    picture->SetFillWrapMode(TWrapMode::TileStretch);
    picture->SetHitTest(false);
    picture->SetStrokeKind(TBrushKind::None);

    // The image loader fetches the picture later; "default" stands for the logo.
    QString address = QStringLiteral("default");
    if (!IconName.isEmpty())
        address = (target == TTileTarget::Nothing ? Station.AdvertsURL : Station.IconsURL) + IconName;
    ImageLoadQueue.Add(address, picture->FillBitmap());

    if (!Title.isEmpty()) {
        auto* bar = new TRectangle(tile);
        bar->SetAlign(TAlignLayout::Bottom);
        bar->SetHeight(TileCaptionBarHeight(cell));
        // White with alpha 0: the bar itself does not show.
        bar->SetFillKind(TBrushKind::Solid);
        bar->SetFillColor(0x00FFFFFF);
        bar->SetStrokeKind(TBrushKind::None);
        bar->SetHitTest(false);

        auto* caption = new TLabel(bar);
        caption->SetAlign(TAlignLayout::Client);
        caption->SetPadding({TileCaptionPadding(cell), 0, TileCaptionPadding(cell), 0});
        // The style gives the family and the style; size and colour are the tile's own.
        caption->SetStyledSettings(ssFamily | ssStyle);
        caption->ChangeTextSettings([windowWidth](TTextSettings& s) {
            s.FontSize = TileCaptionFontSize(windowWidth);
            s.FontColor = TAlphaColors::Black;
            s.HorzAlign = TTextAlign::Center;
            s.VertAlign = TTextAlign::Center;
            s.WordWrap = false;
        });
        caption->SetHitTest(false);
        caption->SetText(Title);
    }

    // Placed in its cell now: the grid lays its children out only when something changes.
    MenuPage->Realign();

    switch (target) {
    case TTileTarget::Page:
        tile->SetTag(TileTag(target, MenuPages.Add(Title, Page)));
        break;
    case TTileTarget::InAppLink:
    case TTileTarget::ExternalLink:
        tile->SetTag(TileTag(target, MenuLinks.Add(Link)));
        break;
    case TTileTarget::Nothing:
        tile->SetTag(PictureTileTag);
        break;
    }
    return picture->FillBitmap();
}

void TForm1::MenuPageClick(QObject* Sender)
{
    MenuPageTap(Sender, QPointF(0, 0));
}

void TForm1::MenuPageTap(QObject* Sender, const QPointF&)
{
    LogoTapCount = 0;
    const auto* tile = qobject_cast<const TControl*>(Sender);
    if (!tile)
        return;

    const TTileTargetAt target = TileTargetOf(tile->Tag());
    switch (target.Target) {
    case TTileTarget::Page:
        if (TLayout* page = MenuPages.Objects(target.Position)) {
            page->SetVisible(true);
            MenuPage->SetVisible(false);
            // The page's first control, or the page named with the tile's
            // title, so that a screen reader says where the listener is.
            FocusOpenedPage(*this, const_cast<TControl*>(tile), page, MenuPages.Strings(target.Position));
        }
        break;
    case TTileTarget::InAppLink:
        WebBrowser1->Navigate(MenuLinks.Strings(target.Position));
        Layout6->SetVisible(true);
        HTMLPage->SetVisible(true);
        MenuPage->SetVisible(false);
        FocusOpenedPage(*this, const_cast<TControl*>(tile), HTMLPage, TileTitle(*tile));
        break;
    case TTileTarget::ExternalLink: {
        const QString link = MenuLinks.Strings(target.Position);
        // The menu stays as it is; the desktop opens the address.
        if (!link.isEmpty())
            OpenURL(link);
        break;
    }
    case TTileTarget::Nothing:
        break;
    }
}
