#include "window/tray_gesture_dispatcher.h"

#include <utility>

namespace window {

TrayGestureDispatcher::TrayGestureDispatcher(Actions actions)
    : m_actions(std::move(actions))
{
}

void TrayGestureDispatcher::perform(runtime::TrayGesture gesture)
{
    if (m_busy)
        return;
    m_busy = true;
    switch (gesture) {
    case runtime::TrayGesture::Restore:
        m_actions.showWindow();
        break;
    case runtime::TrayGesture::OpenMenu:
        // Stays busy until the menu closes.
        m_actions.openMenu();
        return;
    }
    m_busy = false;
}

void TrayGestureDispatcher::menuClosed()
{
    m_busy = false;
}

} // namespace window
