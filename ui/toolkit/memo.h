#pragma once

#include "ui/toolkit/control.h"

#include <QPointer>
#include <QStringList>

#include <optional>

class QPlainTextEdit;
class TMemoEditor;

// Lines of text in a scrollable box, read only unless told otherwise. The lines
// are kept exactly as set; what shows follows the ampersand rule of all texts.
class TMemo : public TControl {
    Q_OBJECT
public:
    explicit TMemo(QWidget* Parent = nullptr);

    const QStringList& Lines() const { return FLines; }
    // All the lines at once: the text is laid out once. Prefer it to AddLine
    // for more than a few lines.
    void SetLines(const QStringList& Lines);
    // One line more at the end, without laying out the lines before it again.
    void AddLine(const QString& Line);
    void Clear() { SetLines({}); }

    void SetWordWrap(bool WordWrap);
    void SetReadOnly(bool ReadOnly);
    void SetShowScrollBars(bool Show);
    void SetFontSize(qreal Size);
    void SetFontColor(TAlphaColor Color);

    // The editor that shows the lines. It is made when the memo is first shown
    // (or asked for): a page of the menu that is never opened costs no editor,
    // and a menu of thousands of pages is built in linear time.
    QPlainTextEdit* Editor() const;

    // A bar of the window over the memo's foot (the menu-button bar): the text
    // then scrolls on until its last line stands clear above the bar.
    void SetCoveringBar(QWidget* Bar);

    bool Scrolls() const override { return true; }
    bool ScrollContentBy(qreal DeltaY) override;
    qreal ScrollPageHeight() const override;

protected:
    void BoundsChanged() override;
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    TMemoEditor* EnsureEditor() const;
    void ShowLines();
    // Keeps the text's view above the covering bar; the bar moves with the window's size.
    void KeepClearOfCoveringBar();

    QStringList FLines;
    // Made on first need, also from const readers: see Editor().
    mutable TMemoEditor* FEditor = nullptr;
    QPointer<QWidget> FCoveringBar;
    // The editor's settings, kept until it is made.
    bool FWordWrap = false;
    bool FReadOnly = true;
    bool FShowScrollBars = true;
    int FFontPixelSize = 0;
    std::optional<TAlphaColor> FFontColor;
    // Scrolling by pixels on an editor that scrolls by lines: the part of a line not yet moved.
    qreal FUnscrolledLines = 0;
};
