#pragma once

#include <QMarginsF>

class QWidget;

namespace runtime {

// The frame the window manager will draw around the window, known before the
// window is first shown, so that it can be placed frame and all. Empty where
// the platform cannot tell before the window maps.
QMarginsF expectedFrameMargins(QWidget *window);

} // namespace runtime
