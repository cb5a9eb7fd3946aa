#include "window_manager/centring.h"

#include <algorithm>

namespace window_manager {

QPointF centredOn(const QRectF &over, const QSizeF &frame)
{
    return over.center() - QPointF(frame.width(), frame.height()) / 2;
}

QPointF centredWithin(const QRectF &over, const QSizeF &frame, const QRectF &workArea)
{
    const QPointF corner = centredOn(over, frame);
    const auto keepIn = [](qreal start, qreal length, qreal areaStart, qreal areaLength) {
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {keepIn(corner.x(), frame.width(), workArea.x(), workArea.width()),
            keepIn(corner.y(), frame.height(), workArea.y(), workArea.height())};
}

} // namespace window_manager
