#pragma once

#include "ui/toolkit/control.h"

#include <QStringList>

class QPlainTextEdit;

// Lines of text in a scrollable box, read only unless told otherwise. The lines
// are kept exactly as set; what shows follows the ampersand rule of all texts.
class TMemo : public TControl {
    Q_OBJECT
public:
    explicit TMemo(QWidget* Parent = nullptr);

    const QStringList& Lines() const { return FLines; }
    void SetLines(const QStringList& Lines);
    void AddLine(const QString& Line);
    void Clear() { SetLines({}); }

    void SetWordWrap(bool WordWrap);
    void SetReadOnly(bool ReadOnly);
    void SetShowScrollBars(bool Show);
    void SetFontSize(qreal Size);
    void SetFontColor(TAlphaColor Color);

    QPlainTextEdit* Editor() const { return FEditor; }

protected:
    void BoundsChanged() override;

private:
    void ShowLines();

    QStringList FLines;
    QPlainTextEdit* FEditor;
};
