#include "ui/toolkit/memo.h"

#include "core/accelerator_text.h"
#include "ui/toolkit/mobile_style.h"

#include <QPlainTextEdit>

TMemo::TMemo(QWidget* Parent) : TControl(Parent), FEditor(new QPlainTextEdit(this))
{
    FEditor->setReadOnly(true);
    FEditor->setFrameShape(QFrame::NoFrame);
    FEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(CurrentStyle().FontFamily);
    font.setPixelSize(int(CurrentStyle().FontSize));
    FEditor->setFont(font);
    FEditor->setGeometry(rect());
}

void TMemo::SetLines(const QStringList& Lines)
{
    FLines = Lines;
    ShowLines();
}

void TMemo::AddLine(const QString& Line)
{
    FLines.append(Line);
    ShowLines();
}

void TMemo::ShowLines()
{
    QStringList shown;
    shown.reserve(FLines.size());
    for (const QString& line : FLines)
        shown.append(DisplayedText(line));
    FEditor->setPlainText(shown.join(u'\n'));
}

void TMemo::SetWordWrap(bool WordWrap)
{
    FEditor->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetReadOnly(bool ReadOnly)
{
    FEditor->setReadOnly(ReadOnly);
}

void TMemo::SetShowScrollBars(bool Show)
{
    const auto policy = Show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    FEditor->setVerticalScrollBarPolicy(policy);
    FEditor->setHorizontalScrollBarPolicy(policy);
}

void TMemo::SetFontSize(qreal Size)
{
    QFont font = FEditor->font();
    font.setPixelSize(std::max(1, int(std::lround(Size))));
    FEditor->setFont(font);
}

void TMemo::SetFontColor(TAlphaColor Color)
{
    QPalette palette = FEditor->palette();
    palette.setColor(QPalette::Text, ToQColor(Color));
    FEditor->setPalette(palette);
}

void TMemo::BoundsChanged()
{
    FEditor->setGeometry(rect());
}
