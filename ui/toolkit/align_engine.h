#pragma once

#include <QRectF>

class TControl;

// Places children by their alignment: MostTop and MostBottom take their edge
// first, then Top, Bottom, Left and Right (each group in the order of the
// controls' current positions, ties in creation order), then Client controls
// share what is left, Contents controls fill the whole parent and Center
// controls keep their size in the middle of what is left. Hidden controls take
// no space. Unaligned controls follow their anchors.
class TAlignEngine {
public:
    static void AlignControls(TControl& Parent, const QRectF& Area, bool StackClientControls);
    // Sets a child's bounds on behalf of its parent, without asking the parent to realign.
    static void Place(TControl* Control, const QRectF& Bounds);
    static bool IsPlacing(const TControl* Control);
};
