// One block per show in its day's column: a green line, then a framed block
// with the show's picture, day and time, name and description. The picture is
// only queued here; the image loader fills it later. UI thread.
#include "ui/main/Unit1.h"
#include "ui/main/show_block_names.h"

#include "core/html_encoding.h"
#include "core/schedule_rules.h"

namespace {

constexpr TAlphaColor SeparatorColor = 0xFF00FF00;
constexpr qreal TextGapRight = 5;

// Edge-aligned controls stack in the order they stand (ties in the order they
// were made), so a new one starts below everything already in the column and
// takes its place at the foot, also while the column waits to be laid out.
void PutAtFootOf(TScrollBox* Column, TControl* Control)
{
    Control->SetPositionY(Column->Content()->Height() + 1);
}

// The width the column's stacking will give a block drawn at Scale: given at
// once, its texts are laid out at their width the first time.
qreal BlockWidthIn(const TScrollBox* Column, qreal Scale)
{
    const TControl* content = Column->Content();
    return (content->Width() - content->Padding().Left - content->Padding().Right) / Scale;
}

// A text line of the block: from Left to 5 short of the block's right edge,
// keeping that gap when the block's width changes.
void PlaceTextLine(TLabel* Line, const TRectangle* Block, qreal Left, qreal Top, qreal Height)
{
    Line->SetBoundsRect(QRectF(Left, Top, Block->Width() - Left - TextGapRight, Height));
    Line->SetAnchors(akLeft | akTop | akRight);
    Line->SetHitTest(false);
}

}  // namespace

void TForm1::AddScheduleShow(TScrollBox* Column, const TXMLNode& Show, const QString& DayName)
{
    AddScheduleShow(Column, ReadShowFields(Show), DayName);
}

void TForm1::AddScheduleShow(TScrollBox* Column, const TShowFields& Show, const QString& DayName)
{
    auto* separator = new TRectangle(Column);
    separator->setObjectName(ShowSeparatorName);
    separator->SetHeight(3);
    separator->SetFillKind(TBrushKind::Solid);
    separator->SetFillColor(SeparatorColor);
    separator->SetHitTest(false);
    PutAtFootOf(Column, separator);
    separator->SetAlign(TAlignLayout::Top);

    auto* block = new TRectangle(Column);
    block->setObjectName(ShowBlockName);
    block->SetFillKind(TBrushKind::None);
    block->SetHeight(StandardShowBlockHeight);
    // Larger windows draw the whole block larger; its contents keep their own units.
    const QSizeF windowSize = CurrentWindowSize();
    const float scale = ShowBlockScale(float(windowSize.width()), float(windowSize.height()));
    block->SetScale(QPointF(scale, scale));
    block->SetWidth(BlockWidthIn(Column, scale));
    block->SetHitTest(false);
    PutAtFootOf(Column, block);
    block->SetAlign(TAlignLayout::Top);

    const QString& image = Show.Image;
    auto* picture = new TRectangle(block);
    const qreal side = block->Height() - 10;
    picture->SetBoundsRect(QRectF(5, 5, side, side));
    picture->SetFillKind(TBrushKind::Bitmap);
    picture->SetFillWrapMode(TWrapMode::TileStretch);
    picture->FillBitmap()->Clear();
    picture->SetHitTest(false);
    if (!image.isEmpty()) {
        picture->SetStrokeKind(TBrushKind::Solid);
        picture->SetStrokeColor(TAlphaColors::Black);
        picture->SetStrokeThickness(1);
        ImageLoadQueue.Add(Station.ScheduleImagesURL + image, picture->FillBitmap());
    } else {
        // The loader puts the station logo here; a half-height strip without a frame.
        ImageLoadQueue.Add(QStringLiteral("default"), picture->FillBitmap());
        picture->SetHeight(side / 2);
        picture->SetStrokeKind(TBrushKind::None);
    }
    const qreal textLeft = picture->Width() + 15;

    auto* timeLine = new TLabel(block);
    timeLine->SetStyledSettings(AllStyledSettings & ~(ssSize | ssFontColor));
    timeLine->ChangeTextSettings([](TTextSettings& Settings) {
        Settings.FontSize = 16;
        Settings.VertAlign = TTextAlign::Leading;
    });
    PlaceTextLine(timeLine, block, textLeft, 3, 22);
    // The time is shown as written: an "&" in it is taken as an accelerator prefix.
    timeLine->SetText(DoubleAmpersands(DayName) + u' ' + Show.Time);

    auto* nameLine = new TLabel(block);
    nameLine->SetStyledSettings(ssFamily);
    nameLine->ChangeTextSettings([](TTextSettings& Settings) {
        Settings.FontSize = 12;
        Settings.Bold = true;
        Settings.WordWrap = false;
        Settings.Trimming = TTextTrimming::Character;
    });
    nameLine->SetMargins({textLeft, 0, TextGapRight, 3});
    PlaceTextLine(nameLine, block, textLeft, 26, 16);
    nameLine->SetText(DoubleAmpersands(THTMLEncoding::Decode(Show.Name)));

    auto* description = new TLabel(block);
    description->SetStyledSettings(AllStyledSettings & ~(ssSize | ssFontColor));
    description->ChangeTextSettings([](TTextSettings& Settings) {
        Settings.FontSize = 12;
        Settings.WordWrap = true;
        Settings.VertAlign = TTextAlign::Leading;
    });
    description->SetMargins({textLeft, 0, TextGapRight, 5});
    PlaceTextLine(description, block, textLeft, block->Height() / 2, description->Height());
    description->OnResize = [this](QObject* Sender) { ShowBlockResize(Sender); };
    description->SetAutoSize(true);
    description->SetText(ShowDescriptionText(Show.Description));
}

void TForm1::ShowBlockResize(QObject* Sender)
{
    auto* description = qobject_cast<TLabel*>(Sender);
    auto* block = description ? qobject_cast<TRectangle*>(description->parentWidget()) : nullptr;
    if (!block)
        return;
    // The height the description may take without passing 5 above the foot of a standard block.
    const float top = float(description->Position().y());
    description->SetWidth(float(block->Width()) - float(description->Position().x()) - float(TextGapRight));
    // Read after the width: a wrapped text needs more or fewer lines at another width.
    block->SetHeight(ShowBlockHeight(top, float(description->Height())));
}
