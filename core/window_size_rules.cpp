/*
 * Derives sizes by plain arithmetic from the measurements passed in, keeping no state.
 */
#include "core/window_size_rules.h"

#include <algorithm>
#include <cmath>

qreal HeaderHeight(int ClientHeight)
{
    return ClientHeight / 5;
}

qreal PageAreaHeight(qreal ClientHeight, qreal HeaderHeight, qreal BarHeight, qreal StatusHeight,
                     qreal Minimum)
{
    const qreal left = ClientHeight - HeaderHeight - BarHeight - StatusHeight;
    // std::max would hand back a NaN left, because NaN < Minimum is false.
    if (std::isnan(left))
        return Minimum;
    return std::max(left, Minimum);
}

qreal OnNowImageSide(qreal PageWidth, qreal PageHeight)
{
    // A NaN makes > false, so the unordered test picks the height; 300 by 200 gives 180.
    const bool wide = PageWidth > PageHeight || std::isunordered(PageWidth, PageHeight);
    return wide ? PageHeight - 20 : PageWidth - 20;
}
