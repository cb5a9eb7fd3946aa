#include "window_manager/task_list.h"
#include "x11/xcb_properties.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

// The window manager drops _NET_WM_STATE when a window is unmapped, so the
// state is set each time a window is shown: written on the window before it
// maps (Qt keeps atoms it does not manage) and asked of the window manager as
// well, for a window that is already mapped.
namespace window_manager {
namespace {

// Sets or clears the window's skip-taskbar state.
void setOffTaskList(QWidget *window, bool off)
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t netWmState = xcb::internAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t skipTaskbar = xcb::internAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    if (netWmState == XCB_ATOM_NONE || skipTaskbar == XCB_ATOM_NONE)
        return;

    std::vector<xcb_atom_t> states = xcb::atomList(connection, id, netWmState);
    const auto found = std::find(states.begin(), states.end(), skipTaskbar);
    if ((found == states.end()) == off) {
        if (off)
            states.push_back(skipTaskbar);
        else
            states.erase(found);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                            static_cast<uint32_t>(states.size()), states.data());
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const uint32_t action = off ? 1 : 0;
    constexpr uint32_t fromAnApplication = 1;
    xcb::askWindowManager(connection, screen->root, id, netWmState, {action, skipTaskbar, 0, fromAnApplication});
    xcb_flush(connection);
}

// Menus, tooltips and the tray icon's docked window bypass the window
// manager and never have a button to lose.
bool getsATaskListButton(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return (type == Qt::Window || type == Qt::Dialog)
        && !window->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

class TaskListKeeper final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Sent before the window maps.
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && getsATaskListButton(widget))
                setOffTaskList(widget, true);
        }
        return false;
    }
};

QPointer<TaskListKeeper> keeper;

} // namespace

void leaveTaskList()
{
    if (keeper || !qApp)
        return;
    keeper = new TaskListKeeper(qApp);
    qApp->installEventFilter(keeper);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && getsATaskListButton(window))
            setOffTaskList(window, true);
    }
}

void rejoinTaskList()
{
    if (!keeper)
        return;
    delete keeper;
    // A hidden window keeps the state written on it for its next map.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->testAttribute(Qt::WA_WState_Created) && getsATaskListButton(window))
            setOffTaskList(window, false);
    }
}

} // namespace window_manager
