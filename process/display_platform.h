#pragma once

#include <QByteArray>

namespace process {

// What the session's environment says about the displays it offers.
struct SessionEnvironment {
    QByteArray qtPlatform;     // QT_QPA_PLATFORM: the user's own choice
    QByteArray waylandDisplay; // WAYLAND_DISPLAY
    QByteArray sessionType;    // XDG_SESSION_TYPE
    QByteArray x11Display;     // DISPLAY: XWayland in a Wayland session
};

SessionEnvironment currentSessionEnvironment();

// The Qt platforms to try, in order, or empty for Qt's own choice. On native
// Wayland a program can neither place its window nor keep it off the task
// list, so a Wayland session that offers XWayland is used through it, with
// Wayland itself as the fallback; a platform the user set is left alone.
QByteArray preferredPlatform(const SessionEnvironment &environment);

} // namespace process
