#include "process/display_check.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtGlobal>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace process {
namespace {

bool xServerReachable()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reachable;
}

// A compositor that has ended may leave its socket behind, and anything else
// may carry the name: only one that takes a connection counts, as it is the
// connection that Qt makes.
bool waylandCompositorListening()
{
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    const QString runtimeDirectory = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(name) && runtimeDirectory.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(QDir::isAbsolutePath(name) ? name : runtimeDirectory + u'/' + name);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), path.size());
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool listening = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return listening;
}

} // namespace

bool displayReachable()
{
    const QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    if (platforms.isEmpty())
        return waylandCompositorListening() || xServerReachable();
    // Qt tries the platforms of a list in turn.
    for (const QByteArray &platform : platforms.split(';')) {
        if (platform.startsWith("xcb")           ? xServerReachable()
                : platform.startsWith("wayland") ? waylandCompositorListening()
                                                 : true) // offscreen, vnc and the like are Qt's to judge
            return true;
    }
    return false;
}

} // namespace process
