#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QPainter;
class QRectF;

// Our own light mobile look: the fonts and colours that styled controls take
// when their styled settings say so, and the painting of the styled parts
// (buttons, the "prior" tool button, the progress bar, tab headers).
struct TMobileStyle {
    QString FontFamily = QStringLiteral("DejaVu Sans");
    qreal FontSize = 14;
    QColor TextColor = QColor(0x21, 0x21, 0x21);
    QColor Accent = QColor(0x18, 0x63, 0x31);
    QColor Track = QColor(0xD6, 0xD6, 0xD6);
    QColor PanelFill = QColor(0xFA, 0xFA, 0xFA);
    QColor Divider = QColor(0xC8, 0xC8, 0xC8);

    void PaintPriorToolButton(QPainter& Painter, const QRectF& Bounds, bool Pressed) const;
    // A light text colour gets a dark face, so the text stays readable.
    void PaintButton(QPainter& Painter, const QRectF& Bounds, const QString& Text, bool Pressed,
                     const QColor& TextColour) const;
    void PaintProgressBar(QPainter& Painter, const QRectF& Bounds, qreal Fraction) const;
    void PaintTab(QPainter& Painter, const QRectF& Bounds, const QString& Text, bool Active) const;
    void PaintPanel(QPainter& Painter, const QRectF& Bounds) const;
};

// The style every styled control reads.
const TMobileStyle& CurrentStyle();

// The window's style book: names the style that its controls use.
class TStyleBook : public QObject {
    Q_OBJECT
public:
    explicit TStyleBook(QObject* Owner) : QObject(Owner) {}
    QString ResourceName() const { return QStringLiteral("Mobile Light"); }
    const TMobileStyle& Style() const { return CurrentStyle(); }
};
