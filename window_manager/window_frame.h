#pragma once

#include "services/window_manager.h"

#include <QMarginsF>

#include <chrono>
#include <cstdint>
#include <functional>

class QWidget;

namespace window_manager {

// The frame the window manager will draw around the window, asked before the
// window is first shown, so that it can be placed frame and all. Asked as it
// is made, with the window's type and decorations set; the answer is read
// when the window is about to show, so the program goes on meanwhile. Empty
// where the platform cannot tell before the window maps.
class FrameQuestion final : public services::WindowManager::FrameQuestion {
public:
    explicit FrameQuestion(QWidget *window);
    QMarginsF answer() const override;

private:
    QWidget *m_window;
    bool m_asked = false;
    std::uint32_t m_extents = 0;
    std::chrono::steady_clock::time_point m_deadline;
};

// Asks and waits for the answer at once.
QMarginsF expectedFrameMargins(QWidget *window);

// Calls changed once with the frame the window manager reports after the
// window has shown, when that differs from expected: some (mutter 48) answer
// the question before the map with an empty frame and give the real one only
// once the window maps. Watches until then or until the program hides the
// window; elsewhere it never calls.
void whenFrameDiffers(QWidget *window, const QMarginsF &expected,
                      std::function<void(const QMarginsF &frame)> changed);

} // namespace window_manager
