#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace window_manager {

// Where a frame of the given size goes to be centred on `over`: its top-left
// corner.
QPointF centredOn(const QRectF &over, const QSizeF &frame);

// The same, moved into the work area as far as the frame fits there; a frame
// larger than the work area starts at its top or left edge.
QPointF centredWithin(const QRectF &over, const QSizeF &frame, const QRectF &workArea);

} // namespace window_manager
