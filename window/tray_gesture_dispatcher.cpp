/*
 * Lets one tray gesture run at a time, dropping those that come before it is done.
 */
#include "window/tray_gesture_dispatcher.h"

#include <utility>

namespace window {

TrayGestureDispatcher::TrayGestureDispatcher(Window window)
    : m_window(std::move(window))
{
}

void TrayGestureDispatcher::perform(services::TrayGesture gesture)
{
    if (m_busy)
        return;
    m_busy = true;
    switch (gesture) {
    case services::TrayGesture::Restore:
        m_window.showWindow();
        break;
    case services::TrayGesture::OpenMenu:
        // Stays busy until the menu closes.
        m_window.openMenu();
        // openMenu() may already have led to menuClosed(), as when no menu appears, so the flag is
        // left alone.
        return;
    }
    m_busy = false;
}

void TrayGestureDispatcher::menuClosed()
{
    m_busy = false;
}

} // namespace window
