#include "runtime/desktop/display_check.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

namespace runtime {

bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Another platform chosen by hand, or a Wayland session that Qt may
    // pick, is Qt's to judge.
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true;
    if (platform.isEmpty() && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        return true;
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

} // namespace runtime
