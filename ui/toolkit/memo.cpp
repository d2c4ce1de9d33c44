/*
 * Shows lines of text in a plain text editor that is created late: on the first show, scroll or
 * call of Editor(). Until then the setters only record their values, which EnsureEditor applies
 * together; afterwards they also pass them on to the editor. FLines keeps the lines as given,
 * while the editor receives their displayed form. The memo filters the editor's input to keep the
 * foot margin in step with a covering bar, and ScrollContentBy turns pixel distances into whole
 * lines.
 */
#include "ui/toolkit/memo.h"

#include "core/accelerator_text.h"
#include "ui/toolkit/mobile_style.h"

#include "ui/toolkit/drag_scroller.h"
#include "ui/toolkit/scrolling.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

// The editor, with its view's margins open to the memo.
class TMemoEditor : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

    void SetFootMargin(int Margin)
    {
        // The memo calls this on each wheel, key and press event, so an unchanged margin must not
        // lay the view out again.
        if (Margin != FFootMargin) {
            FFootMargin = Margin;
            setViewportMargins(0, 0, 0, Margin);
        }
    }

private:
    int FFootMargin = 0;
};

TMemo::TMemo(QWidget* Parent) : TControl(Parent)
{
    FFontPixelSize = int(CurrentStyle().FontSize);
    TDragScroller::Install();
}

QPlainTextEdit* TMemo::Editor() const
{
    return EnsureEditor();
}

TMemoEditor* TMemo::EnsureEditor() const
{
    if (FEditor)
        return FEditor;
    auto* self = const_cast<TMemo*>(this);
    FEditor = new TMemoEditor(self);
    FEditor->setFrameShape(QFrame::NoFrame);
    FEditor->setReadOnly(FReadOnly);
    FEditor->setLineWrapMode(FWordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    const auto policy = FShowScrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    FEditor->setVerticalScrollBarPolicy(policy);
    FEditor->setHorizontalScrollBarPolicy(policy);
    QFont font(CurrentStyle().FontFamily);
    font.setPixelSize(FFontPixelSize);
    FEditor->setFont(font);
    // Without a colour set, the editor keeps the text colour of its own palette.
    if (FFontColor) {
        QPalette palette = FEditor->palette();
        palette.setColor(QPalette::Text, ToQColor(*FFontColor));
        FEditor->setPalette(palette);
    }
    FEditor->setGeometry(rect());
    // The wheel and the keys reach the editor first.
    FEditor->installEventFilter(self);
    // A scroll area gets its mouse input through the viewport and its keys itself, so both need
    // the filter.
    FEditor->viewport()->installEventFilter(self);
    // These two do nothing while FEditor is null, so they must follow its creation.
    self->ShowLines();
    self->KeepClearOfCoveringBar();
    FEditor->show();
    return FEditor;
}

void TMemo::SetLines(const QStringList& Lines)
{
    FLines = Lines;
    ShowLines();
}

void TMemo::AddLine(const QString& Line)
{
    FLines.append(Line);
    if (!FEditor)
        return;
    // Appending through a separate cursor leaves the existing text in place, where setPlainText
    // would replace it all and reset the listener's cursor.
    QTextCursor cursor(FEditor->document());
    cursor.movePosition(QTextCursor::End);
    // The first line fills the empty first paragraph; each later one opens its own.
    if (FLines.size() > 1)
        cursor.insertBlock();
    cursor.insertText(DisplayedText(Line));
}

void TMemo::ShowLines()
{
    if (!FEditor)
        return;
    QStringList shown;
    shown.reserve(FLines.size());
    for (const QString& line : FLines)
        shown.append(DisplayedText(line));
    FEditor->setPlainText(shown.join(u'\n'));
}

void TMemo::SetWordWrap(bool WordWrap)
{
    FWordWrap = WordWrap;
    if (FEditor)
        FEditor->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TMemo::SetReadOnly(bool ReadOnly)
{
    FReadOnly = ReadOnly;
    if (FEditor)
        FEditor->setReadOnly(ReadOnly);
}

void TMemo::SetShowScrollBars(bool Show)
{
    FShowScrollBars = Show;
    if (!FEditor)
        return;
    const auto policy = Show ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    FEditor->setVerticalScrollBarPolicy(policy);
    FEditor->setHorizontalScrollBarPolicy(policy);
}

void TMemo::SetFontSize(qreal Size)
{
    // Qt wants a pixel size above zero: 12.6 becomes 13, and 0.2 becomes 1.
    FFontPixelSize = std::max(1, int(std::lround(Size)));
    if (!FEditor)
        return;
    QFont font = FEditor->font();
    font.setPixelSize(FFontPixelSize);
    FEditor->setFont(font);
}

void TMemo::SetFontColor(TAlphaColor Color)
{
    FFontColor = Color;
    if (!FEditor)
        return;
    QPalette palette = FEditor->palette();
    palette.setColor(QPalette::Text, ToQColor(Color));
    FEditor->setPalette(palette);
}

void TMemo::BoundsChanged()
{
    if (!FEditor)
        return;
    FEditor->setGeometry(rect());
    KeepClearOfCoveringBar();
}

void TMemo::SetCoveringBar(QWidget* Bar)
{
    FCoveringBar = Bar;
    KeepClearOfCoveringBar();
}

void TMemo::KeepClearOfCoveringBar()
{
    if (!FEditor)
        return;
    // Rounded up, so that a partly covered row of pixels counts as covered.
    FEditor->SetFootMargin(int(std::ceil(CoveredAtFoot(this, FCoveringBar))));
}

bool TMemo::event(QEvent* Event)
{
    // A page is shown at its place in the window: the text is needed now, and
    // where the bar lies over it is known.
    if (Event->type() == QEvent::Show) {
        EnsureEditor();
        KeepClearOfCoveringBar();
    }
    return TControl::event(Event);
}

bool TMemo::eventFilter(QObject*, QEvent* Event)
{
    switch (Event->type()) {
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
        // Brought up to date before the editor acts on the input; returning false below lets the
        // event go on to it.
        KeepClearOfCoveringBar();
        break;
    default:
        break;
    }
    return false;
}

bool TMemo::ScrollContentBy(qreal DeltaY)
{
    EnsureEditor();
    KeepClearOfCoveringBar();
    QScrollBar* bar = FEditor->verticalScrollBar();
    const int before = bar->value();
    // False means there is nothing further to scroll that way. The kept fraction is dropped, so it
    // cannot distort a later move back.
    if ((DeltaY > 0 && before >= bar->maximum()) || (DeltaY < 0 && before <= bar->minimum())) {
        FUnscrolledLines = 0;
        return false;
    }
    // The editor scrolls by whole lines; what is left of a line waits for the next move.
    const qreal lineHeight = std::max(1, FEditor->fontMetrics().lineSpacing());
    // One more than the whole range is enough to reach either end from anywhere: with a range of 0
    // to 50, a huge distance is cut to 51 lines, and setValue stops at the end.
    const qreal span = qreal(bar->maximum() - bar->minimum()) + 1;
    FUnscrolledLines = std::clamp(FUnscrolledLines + DeltaY / lineHeight, -span, span);
    // Truncates towards zero, so both directions work alike: 40 pixels at 16 a line make 2.5,
    // which moves 2 lines and keeps 0.5; 40 back then makes exactly -2.
    const int lines = int(FUnscrolledLines);
    FUnscrolledLines -= lines;
    bar->setValue(before + lines);
    // Also true when less than a line has gathered, since the distance was kept.
    return true;
}

qreal TMemo::ScrollPageHeight() const
{
    // Asking for the height does not create the editor; once it exists, the foot margin is left
    // out of the page.
    return FEditor ? FEditor->viewport()->height() : Height();
}
