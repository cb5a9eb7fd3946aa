#pragma once

#include <QIcon>

namespace window {

// The program's picture, for the window, the tray and the desktop entry.
QIcon applicationIcon();

} // namespace window
