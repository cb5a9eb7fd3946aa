/*
 * Works out top-left corners by geometry alone, without touching a window. The functions build on
 * one another: centring gives a corner, clamping keeps it in one area, and the version for several
 * screens picks that area first.
 */
#include "window_manager/centring.h"

#include <QRegion>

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
        // The outer max wins when the frame is too long: length 120 in an area from 0 to 100 gives
        // at most -20, then 0.
        return std::max(areaStart, std::min(start, areaStart + areaLength - length));
    };
    return {keepIn(corner.x(), frame.width(), workArea.x(), workArea.width()),
            keepIn(corner.y(), frame.height(), workArea.y(), workArea.height())};
}

QPoint keptOnScreens(const QRect &frame, const QList<QRect> &workAreas)
{
    QRegion screens;
    for (const QRect &area : workAreas)
        screens += area;
    // The areas count as a union, so a frame straddling two adjoining ones stays put though
    // neither holds it whole.
    if (workAreas.isEmpty() || QRegion(frame).subtracted(screens).isEmpty())
        return frame.topLeft();
    const auto overlap = [&frame](const QRect &area) {
        const QRect common = area.intersected(frame);
        return qint64(common.width()) * common.height();
    };
    const auto most = std::max_element(workAreas.cbegin(), workAreas.cend(),
                                       [&overlap](const QRect &a, const QRect &b) {
                                           return overlap(a) < overlap(b);
                                       });
    const bool onAScreen = overlap(*most) > 0;
    const QRectF area = onAScreen ? *most : workAreas.first();
    // Centring a frame on itself yields its own corner, so only the clamp moves it: x 1800, width
    // 300, area 0 to 1920 gives 1620.
    return centredWithin(onAScreen ? QRectF(frame) : area, frame.size(), area).toPoint();
}

} // namespace window_manager
