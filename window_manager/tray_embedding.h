#pragma once

#include <qwindowdefs.h>

namespace window_manager {

// Whether an XEmbed tray has taken in the window of a tray icon: put it
// inside a window of its own and mapped it there. A tray that holds the
// tray's selection but answers nothing (its panel hangs) never does, and
// the icon is then nowhere to be seen. Where this cannot be looked at, the
// icon counts as taken in.
bool embeddedInTray(WId iconWindow);

} // namespace window_manager
