#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

namespace window_manager {

// Where a frame of the given size goes to be centred on `over`: its top-left
// corner.
QPointF centredOn(const QRectF &over, const QSizeF &frame);

// The same, moved into the work area as far as the frame fits there; a frame
// larger than the work area starts at its top or left edge.
QPointF centredWithin(const QRectF &over, const QSizeF &frame, const QRectF &workArea);

// Where a frame that stood at `frame` goes back to among the screens' work
// areas, the primary screen's first: where it was, while the work areas
// hold all of it; moved the least way into the area it overlaps most, where
// some of it sticks out (a screen shrank); centred in the first area, as at
// the start, where it overlaps none (its screen is gone).
QPoint keptOnScreens(const QRect &frame, const QList<QRect> &workAreas);

} // namespace window_manager
