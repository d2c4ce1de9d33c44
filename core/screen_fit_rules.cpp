#include "core/screen_fit_rules.h"

#include <algorithm>

QRect MainWindowClientArea(QSize Design, QMargins Frame, QRect Available)
{
    const int roomWide = Available.width() - Frame.left() - Frame.right();
    const int roomHigh = Available.height() - Frame.top() - Frame.bottom();
    // At least one unit: a window of no size would not be a window.
    const int width = std::max(1, std::min(Design.width(), roomWide));
    const int height = std::max(1, std::min(Design.height(), roomHigh));
    return QRect(Available.left() + Frame.left(), Available.top() + Frame.top(), width, height);
}

QRect NoticeArea(QSize Wanted, QRect Owner, QRect Available)
{
    const int width = std::clamp(Wanted.width(), 0, std::max(0, Available.width()));
    const int height = std::clamp(Wanted.height(), 0, std::max(0, Available.height()));
    const int x = Owner.x() + (Owner.width() - width) / 2;
    const int y = Owner.y() + (Owner.height() - height) / 2;
    // The size already fits, so the upper bound is never below the lower one.
    return QRect(std::clamp(x, Available.left(), Available.left() + Available.width() - width),
                 std::clamp(y, Available.top(), Available.top() + Available.height() - height), width, height);
}
