#include "runtime/desktop/task_list.h"
#include "runtime/desktop/xcb_properties.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>

// The window manager drops _NET_WM_STATE when a window is unmapped, so this
// runs each time the window is shown: the state is written on the window
// before it maps (Qt keeps atoms it does not manage) and asked of the window
// manager as well, for a window that is already mapped.
namespace runtime {

void keepOffTaskList(QWidget *window)
{
    // Other platforms may answer for X11 too (offscreen does, with no
    // connection) while their windows are no X windows.
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t netWmState = xcb::internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = xcb::internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (netWmState == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;

    std::vector<xcb_atom_t> states = xcb::atomList(connection, id, netWmState);
    if (std::find(states.begin(), states.end(), skipTaskbar) == states.end()) {
        states.push_back(skipTaskbar);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(states.size()), states.data());
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    constexpr uint32_t addState = 1;
    constexpr uint32_t fromAnApplication = 1;
    xcb::askWindowManager(connection, screen->root, id, netWmState, {addState, skipTaskbar, 0, fromAnApplication});
    xcb_flush(connection);
}

} // namespace runtime
