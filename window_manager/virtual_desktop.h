#pragma once

class QWidget;

namespace window_manager {

// Brings a window that is on the screen, on another virtual desktop than
// the one in use, to the one in use: the questions it shows next come up
// where the user is, as they follow their window. A window shown on every
// desktop stays so. A hidden window needs none of this: it maps on the
// desktop in use. Where the platform has no virtual desktops, nothing
// happens.
void bringToDesktopInUse(QWidget *window);

} // namespace window_manager
