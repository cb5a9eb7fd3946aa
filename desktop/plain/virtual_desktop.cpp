/*
 * Leaves the window where it is: the call does nothing.
 */
#include "desktop/virtual_desktop.h"

namespace desktop {

void bringToDesktopInUse(QWidget *) {}

} // namespace desktop
