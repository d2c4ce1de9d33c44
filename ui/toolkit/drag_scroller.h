#pragma once

#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QTimer>

#include <deque>

class QMouseEvent;
class QWidget;
class TControl;

// Scrolling by dragging, with the mouse or a finger (Qt turns touches into
// mouse events for the controls): a stroke that is mostly vertical moves the
// boxes under its press, found as the wheel finds them (ScrollersAt), and let
// go while still moving it flicks them on at a speed that dies away, as on a
// phone. A mostly horizontal stroke is left to the swipes of
// TGestureRecogniser. The choice is made once per stroke, when it first moves
// further than a tap may, so a tap stays a tap and a scroll is never also a
// swipe or a click.
//
// One filter watches the application's input; the first scroller installs it.
// Everything here runs on the UI thread.
class TDragScroller : public QObject {
public:
    // Once per application; later calls do nothing.
    static void Install();

    // True from the moment the current stroke was taken as a scroll (or
    // stopped a flick) until the next press: no swipe and no click.
    static bool StrokeIsScroll();
    // Whether a flick is still moving a box.
    static bool Flicking();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    enum class TStroke { None, Undecided, Scroll, Swipe };

    explicit TDragScroller(QObject* Parent);
    void Pressed(QWidget* Receiver, const QMouseEvent& Event);
    // Returns whether the move was used for scrolling.
    bool Moved(const QMouseEvent& Event);
    void Released(const QMouseEvent& Event);
    void StartFlick(qreal Velocity);
    void StopFlick();
    void FlickStep();

    TStroke FStroke = TStroke::None;
    bool FStrokeIsScroll = false;
    QPointF FStart;
    QPointF FLast;
    QList<QPointer<TControl>> FScrollers;
    // Recent (timestamp in ms, vertical position) of the stroke, for its speed at the release.
    std::deque<std::pair<quint64, qreal>> FTrail;
    // The last event seen: Qt shows an event the receiver leaves to its parent to the filter again.
    QEvent::Type FLastType = QEvent::None;
    quint64 FLastTimestamp = 0;
    QPointF FLastPosition;

    QTimer FFlickTimer;
    QElapsedTimer FFlickClock;
    qint64 FFlickLastMs = 0;
    qreal FFlickVelocity = 0;  // pixels per millisecond, towards the content's end
};
