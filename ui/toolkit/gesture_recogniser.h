#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;
class TControl;

// Recognises the standard swipes of the controls that have a gesture manager,
// from mouse drags and from touch (Qt turns touches into mouse events for
// controls that do not take touch themselves). Qt's own swipe gesture wants
// three fingers, so it cannot serve.
//
// One recogniser watches the application's input; the first gesture manager
// installs it. A stroke belongs to the deepest control under the press that
// has a gesture manager (the press is hit-tested as a click is, except that a
// control with a manager takes it even where it lets clicks through): the
// stroke is a gesture when that control listens for it. So a drag over a child
// without gestures reaches the page around it, and a control with a manager but
// no gestures (the menu-button bar) keeps its parents' swipes off it. The gesture goes to the control's OnGesture with Handled false; while it
// stays unhandled, the controls around it get it in turn through their own
// OnGesture. Location is the stroke's end in the window's coordinates.
//
// A stroke recognised as a gesture is never also a click or tap of the control
// it ends on. Everything here runs on the UI thread.
class TGestureRecogniser : public QObject {
public:
    // Once per application; later calls do nothing.
    static void Install();

    // True from the moment the current press ended in a recognised gesture until
    // the next press: the control under it must not click.
    static bool PressEndedInGesture();

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TGestureRecogniser(QObject* Parent) : QObject(Parent) {}
    void Pressed(QWidget* Receiver, const QMouseEvent& Event);
    void Released(QWidget* Receiver, const QMouseEvent& Event);

    bool FTracking = false;
    QPointer<TControl> FGestureControl;
    QPointF FStart;
    quint64 FStartTime = 0;
};
