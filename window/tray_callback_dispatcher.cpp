/*
 * Runs one tray action at a time: the busy flag clears when showWindow() returns, but for the menu
 * only in menuClosed().
 */
#include "window/tray_callback_dispatcher.h"

#include <utility>

namespace window {

TrayCallbackDispatcher::TrayCallbackDispatcher(Actions actions)
    : m_actions(std::move(actions))
{
}

void TrayCallbackDispatcher::deliver(int message)
{
    m_lastMessage = message;
    if (m_busy)
        return;
    m_busy = true;
    if (message == TrayLeftDoubleClick) {
        m_actions.showWindow();
    } else if (message == TrayRightButtonUp) {
        // Stays busy until the menu closes.
        m_actions.openMenu();
        return;
    }
    // Other messages, such as 512, come straight here and block nothing.
    m_busy = false;
}

void TrayCallbackDispatcher::menuClosed()
{
    m_busy = false;
}

} // namespace window
