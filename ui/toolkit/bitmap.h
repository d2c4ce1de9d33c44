#pragma once

#include <QImage>
#include <QObject>

// A picture held by a control (an image, or a rectangle's bitmap fill). Owned by
// that control through Qt's parent; other code keeps plain references to it
// (the image queue does) and must not outlive the control.
// Only the UI thread reads or writes it, so painting never overlaps a copy.
class TBitmap : public QObject {
    Q_OBJECT
public:
    explicit TBitmap(QObject* Owner) : QObject(Owner) {}

    const QImage& Image() const { return FImage; }
    bool IsEmpty() const { return FImage.isNull(); }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }

    void Assign(const QImage& Image);
    void Assign(const TBitmap& Other) { Assign(Other.FImage); }
    void Clear() { Assign(QImage()); }

signals:
    void Changed();

private:
    QImage FImage;
};
