#pragma once

#include "services/tray_icon.h"

#include <functional>

namespace window {

// Acts on the tray icon's gestures. A gesture that comes while an earlier
// one is still being acted on (the pop-up menu is still open, or the window
// is still being shown) is dropped.
class TrayGestureDispatcher {
public:
    // What the gestures ask of the window.
    struct Window {
        std::function<void()> showWindow;
        // Opens the pop-up menu; the menu reports its closing with menuClosed().
        std::function<void()> openMenu;
    };

    explicit TrayGestureDispatcher(Window window);

    void perform(services::TrayGesture gesture);
    void menuClosed();

    bool busy() const { return m_busy; }

private:
    Window m_window;
    bool m_busy = false;
};

} // namespace window
