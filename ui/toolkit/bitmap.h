#pragma once

#include <QImage>
#include <QObject>
#include <QString>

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
        if (!FPendingSource.isEmpty())
            DecodePending();
        return FImage;
    }
    bool IsEmpty() const { return Image().isNull(); }
    int Width() const { return Image().width(); }
    int Height() const { return Image().height(); }

    void Assign(const QImage& Image);
    void Assign(const TBitmap& Other) { Assign(Other.Image()); }
    // The picture in the file Source, decoded only when it is first read
    // (painted, copied or measured): a control that is not shown yet costs
    // neither the decoding nor the memory of its picture.
    void AssignDeferred(const QString& Source);
    void Clear() { Assign(QImage()); }

signals:
    void Changed();

private:
    void DecodePending() const;

    // Decoding is filling in the value already assigned, so it may happen in a const read.
    mutable QImage FImage;
    mutable QString FPendingSource;
};
