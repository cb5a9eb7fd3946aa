#pragma once

#include <QMarginsF>

#include <functional>

class QWidget;

namespace runtime {

// The frame the window manager will draw around the window, known before the
// window is first shown, so that it can be placed frame and all. Empty where
// the platform cannot tell before the window maps.
QMarginsF expectedFrameMargins(QWidget *window);

// Calls changed once with the frame the window manager reports after the
// window has shown, when that differs from expected: some (mutter 48) answer
// the question before the map with an empty frame and give the real one only
// once the window maps. Watches until then or until the program hides the
// window; elsewhere it never calls.
void whenFrameDiffers(QWidget *window, const QMarginsF &expected,
                      std::function<void(const QMarginsF &frame)> changed);

} // namespace runtime
