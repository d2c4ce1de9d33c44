#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

// A picture held by a control (an image, or a rectangle's bitmap fill). Owned by
// that control through Qt's parent; other code keeps plain references to it
// (the image queue does) and must not outlive the control.
// Only the UI thread reads or writes it, so painting never overlaps a copy.
class TBitmap : public QObject {
    Q_OBJECT
public:
    explicit TBitmap(QObject* Owner) : QObject(Owner) {}

    const QImage& Image() const
    {
        if (!FSource.isEmpty())
            DecodeForShownArea();
        return FImage;
    }
    bool IsEmpty() const { return Image().isNull(); }
    int Width() const { return Image().width(); }
    int Height() const { return Image().height(); }

    void Assign(const QImage& Image);
    void Assign(const TBitmap& Other) { Assign(Other.Image()); }
    // A picture of the window's design (a file compiled in), decoded only when
    // it is first read (painted, copied or measured), and then at the device
    // pixels its control paints it over, not at the file's own size: a
    // control not shown yet costs nothing, and a 1000 by 1000 symbol drawn at
    // 40 by 40 keeps 40 by 40. When the control grows more than a quarter past
    // what was decoded, the next read decodes it again, larger; never above
    // the file's size.
    void AssignDesignPicture(const QString& Source);
    void Clear() { Assign(QImage()); }

    // How the owning control paints the picture: over these device pixels,
    // fitted inside them keeping its proportions (KeepAspectRatio) or
    // covering them (KeepAspectRatioByExpanding, for a stretched fill). Set
    // once by the control; empty pixels mean "at the file's size".
    void SetShownArea(std::function<QSize()> Pixels, Qt::AspectRatioMode Mode);

signals:
    void Changed();

private:
    void DecodeForShownArea() const;

    std::function<QSize()> FShownPixels;
    Qt::AspectRatioMode FShownMode = Qt::KeepAspectRatio;
    // Decoding is filling in the value already assigned, so it may happen in a const read.
    mutable QImage FImage;
    QString FSource;
    mutable QSize FSourceSize;
};
