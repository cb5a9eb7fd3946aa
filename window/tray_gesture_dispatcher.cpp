#include "window/tray_gesture_dispatcher.h"

#include <utility>

namespace window {

TrayGestureDispatcher::TrayGestureDispatcher(Actions actions)
    : m_actions(std::move(actions))
{
}

void TrayGestureDispatcher::perform(services::TrayGesture gesture)
{
    if (m_busy)
        return;
    m_busy = true;
    switch (gesture) {
    case services::TrayGesture::Restore:
        m_actions.showWindow();
        break;
    case services::TrayGesture::OpenMenu:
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
