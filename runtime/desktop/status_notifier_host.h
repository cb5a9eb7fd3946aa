#pragma once

namespace runtime {

// Whether the desktop draws tray icons as StatusNotifierItems: a watcher on
// the session bus with a host registered. Qt then puts the icon there over
// D-Bus instead of an XEmbed tray, and the host draws the icon's menu itself.
// False where there is no session bus.
bool statusNotifierHostRegistered();

} // namespace runtime
