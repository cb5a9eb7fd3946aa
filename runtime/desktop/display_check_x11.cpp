/*
 * Judges from the environment whether a display is there: X by a trial connection, Wayland by its
 * socket's path existing. QT_QPA_PLATFORM, when set, selects the checks; otherwise either one
 * suffices.
 */
#include "runtime/desktop/display_check.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include <xcb/xcb.h>

namespace runtime {
namespace {

bool xServerReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    // xcb_connect() never returns null: a failed attempt is an object carrying an error, and it
    // too has to be disconnected to be freed.
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

bool waylandSocketPresent()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QString path = QDir::isAbsolutePath(name) ? name : qEnvironmentVariable("XDG_RUNTIME_DIR") + u'/' + name;
    return QFileInfo::exists(path);
}

} // namespace

bool displayReachable()
{
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        return waylandSocketPresent() || xServerReachable();
    // Qt tries the platforms of a list in turn.
    for (const QByteArray &platform : platforms.split(';')) {
        // For "xcb;wayland" a failed X connection moves on to the Wayland check; the first success
        // ends the loop.
        if (platform.startsWith("xcb") ? xServerReachable()
            : platform.startsWith("wayland") ? waylandSocketPresent()
                                             : true) // offscreen, vnc and the like are Qt's to judge
            return true;
    }
    return false;
}

} // namespace runtime
