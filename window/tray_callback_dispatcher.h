#pragma once

#include <functional>

namespace window {

// Mouse message numbers in which the tray icon's callbacks arrive.
enum TrayMessage : int {
    TrayMouseMove = 512,
    TrayLeftButtonDown = 513,
    TrayLeftButtonUp = 514,
    TrayLeftDoubleClick = 515,
    TrayRightButtonDown = 516,
    TrayRightButtonUp = 517,
    TrayRightDoubleClick = 518,
    TrayMiddleButtonUp = 520,
};

// Decodes the tray icon's callbacks. A callback that arrives while an earlier
// one is still being acted on (the pop-up menu is still open) is dropped, but
// is still remembered as the last message.
class TrayCallbackDispatcher {
public:
    struct Actions {
        std::function<void()> showWindow;
        // Opens the pop-up menu; the menu reports its closing with menuClosed().
        std::function<void()> openMenu;
    };

    explicit TrayCallbackDispatcher(Actions actions);

    void deliver(int message);
    void menuClosed();

    bool busy() const { return m_busy; }
    int lastMessage() const { return m_lastMessage; }

private:
    Actions m_actions;
    bool m_busy = false;
    int m_lastMessage = 0;
};

} // namespace window
