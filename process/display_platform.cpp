/*
 * Takes the session's variables as one snapshot, and the choice of platforms rests on that
 * snapshot alone.
 */
#include "process/display_platform.h"

namespace process {

SessionEnvironment currentSessionEnvironment()
{
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"), qgetenv("XDG_SESSION_TYPE"),
            qgetenv("DISPLAY")};
}

QByteArray preferredPlatform(const SessionEnvironment &environment)
{
    const bool waylandSession = !environment.waylandDisplay.isEmpty() || environment.sessionType == "wayland";
    // With WAYLAND_DISPLAY=wayland-0, DISPLAY=:0 and QT_QPA_PLATFORM unset, no condition holds and
    // the list is returned.
    if (!environment.qtPlatform.isEmpty() || !waylandSession || environment.x11Display.isEmpty())
        return {};
    return QByteArrayLiteral("xcb;wayland");
}

} // namespace process
