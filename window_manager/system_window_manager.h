#pragma once

#include "services/window_manager.h"

namespace window_manager {

// The window manager as this build reaches it: through X11 where the build
// has it (x11/), elsewhere through Qt alone (plain/).
class SystemWindowManager final : public services::WindowManager {
public:
    std::unique_ptr<FrameQuestion> askFrame(QWidget *window) override;
    void whenFrameDiffers(QWidget *window, const QMarginsF &expected,
                          std::function<void(const QMarginsF &frame)> changed) override;
    void startNormal(QWidget *window) override;
    void startMinimised(QWidget *window) override;
    void bringToDesktopInUse(QWidget *window) override;
    void leaveTaskList() override;
    void rejoinTaskList() override;
    bool questionsStayAboveTheirWindow() override;
};

} // namespace window_manager
