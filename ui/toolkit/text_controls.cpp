#include "ui/toolkit/text_controls.h"

#include "core/accelerator_text.h"
#include "ui/toolkit/mobile_style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

// More than any control of the window can show at once. A longer text (a
// station's 20 MB now-playing line) is cut to this before it reaches text
// layout, which would otherwise take seconds and a gigabyte over it; Text
// itself keeps every character.
constexpr qsizetype MaxLaidOutCharacters = 16384;

QString LaidOutPart(const QString& Text)
{
    if (Text.size() <= MaxLaidOutCharacters)
        return Text;
    qsizetype end = MaxLaidOutCharacters;
    // Never half a surrogate pair.
    if (Text.at(end - 1).isHighSurrogate())
        --end;
    return Text.left(end);
}

}   // namespace

TTextControl::TTextControl(QWidget* Parent, TStyledSettings Styled) : TControl(Parent), FStyled(Styled)
{
}

void TTextControl::SetText(const QString& Text)
{
    if (Text == FText)
        return;
    FText = Text;
    SettingsChanged();
    emit TextChanged(FText);
}

QString TTextControl::ShownText() const
{
    const QString laidOut = LaidOutPart(FText);
    return FShowAccelChar ? DisplayedText(laidOut) : laidOut;
}

void TTextControl::SetShowAccelChar(bool Show)
{
    FShowAccelChar = Show;
    SettingsChanged();
}

void TTextControl::SetStyledSettings(TStyledSettings Styled)
{
    FStyled = Styled;
    SettingsChanged();
}

void TTextControl::SetAutoSize(bool AutoSize)
{
    FAutoSize = AutoSize;
    SettingsChanged();
}

void TTextControl::SettingsChanged()
{
    if (FAutoSize)
        FitToText();
    update();
}

QFont TTextControl::EffectiveFont() const
{
    const TMobileStyle& style = CurrentStyle();
    QFont font((FStyled & ssFamily) ? style.FontFamily : FSettings.FontFamily);
    const qreal size = (FStyled & ssSize) ? style.FontSize : FSettings.FontSize;
    // Sizes are in logical units, as the design gives them.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    if (!(FStyled & ssStyle)) {
        font.setBold(FSettings.Bold);
        font.setItalic(FSettings.Italic);
        font.setUnderline(FSettings.Underline);
    }
    return font;
}

QColor TTextControl::EffectiveColor() const
{
    return (FStyled & ssFontColor) ? CurrentStyle().TextColor : ToQColor(FSettings.FontColor);
}

int TTextControl::AlignmentFlags() const
{
    int flags = 0;
    switch (FSettings.HorzAlign) {
    case TTextAlign::Leading: flags |= Qt::AlignLeft; break;
    case TTextAlign::Center: flags |= Qt::AlignHCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignRight; break;
    }
    switch (FSettings.VertAlign) {
    case TTextAlign::Leading: flags |= Qt::AlignTop; break;
    case TTextAlign::Center: flags |= Qt::AlignVCenter; break;
    case TTextAlign::Trailing: flags |= Qt::AlignBottom; break;
    }
    if (FSettings.WordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

qreal TTextControl::TextHeight() const
{
    const QFontMetricsF metrics(EffectiveFont());
    const QString shown = ShownText();
    if (!FSettings.WordWrap || Width() <= 0)
        return metrics.height() * std::max<qsizetype>(1, shown.count(u'\n') + 1);
    return metrics.boundingRect(QRectF(0, 0, Width(), 1e6), AlignmentFlags(), shown).height();
}

void TTextControl::FitToText()
{
    if (FFitting)
        return;
    FFitting = true;
    SetHeight(TextHeight());
    FFitting = false;
}

void TTextControl::BoundsChanged()
{
    // A wrapped text needs more or fewer lines at another width.
    if (FAutoSize && FSettings.WordWrap)
        FitToText();
}

void TTextControl::paintEvent(QPaintEvent*)
{
    const QString shown = ShownText();
    if (shown.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Laid out in the control's own units; a scaled control draws it larger.
    const QPointF scale = AbsoluteScale();
    painter.scale(scale.x(), scale.y());
    const QRectF area(0, 0, width() / scale.x(), height() / scale.y());
    const QFont font = EffectiveFont();
    painter.setFont(font);
    painter.setPen(EffectiveColor());
    QString drawn = shown;
    if (FSettings.Trimming != TTextTrimming::None && !FSettings.WordWrap)
        drawn = QFontMetricsF(font).elidedText(shown, Qt::ElideRight, area.width());
    painter.drawText(area, AlignmentFlags(), drawn);
}

TLabel::TLabel(QWidget* Parent) : TTextControl(Parent, AllStyledSettings)
{
    SetHitTest(false);
    SetSize(120, 17);
}

TText::TText(QWidget* Parent) : TTextControl(Parent, 0)
{
    ChangeTextSettings([](TTextSettings& s) { s.HorzAlign = TTextAlign::Center; });
    SetSize(50, 50);
}
