/*
 * Leaves the window on whatever desktop it is on.
 */
#include "window_manager/virtual_desktop.h"

namespace window_manager {

void bringToDesktopInUse(QWidget *) {}

} // namespace window_manager
