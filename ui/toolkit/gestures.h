#pragma once

#include <QObject>
#include <QPointF>

// The standard gestures a control can be given. Only the horizontal swipes are
// used by the player.
enum class TStandardGesture { sgiNoGesture = 0, sgiLeft = 1, sgiRight = 2, sgiUp = 3, sgiDown = 4 };

constexpr unsigned GestureBit(TStandardGesture Gesture)
{
    return 1u << unsigned(Gesture);
}

struct TGestureEventInfo {
    TStandardGesture GestureID = TStandardGesture::sgiNoGesture;
    QPointF Location;
};

// Recognises the standard gestures of the controls that name it (see
// TGestureRecogniser, which the first manager installs).
class TGestureManager : public QObject {
    Q_OBJECT
public:
    explicit TGestureManager(QObject* Owner);
    // 0 to 100: the higher, the shorter and slower a stroke may be to count as a swipe.
    int Sensitivity = 80;
};
