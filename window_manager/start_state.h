#pragma once

class QWidget;

namespace window_manager {

// Makes the hidden window's next map come up normal rather than minimised.
// Qt on X11 asks for a minimised start once the window was minimised by the
// program, and keeps asking after the window manager restored it: the next
// show after a hide would bring the window back minimised. Where the
// platform keeps no such request, nothing happens.
void startNormal(QWidget *window);
// Makes the hidden window's next map come up minimised. Qt on X11 asks for
// that only as the window's state changes: a window hidden while minimised
// keeps that state, and showing it minimised again changes nothing, so it
// would map normal once startNormal has been asked for. Where the platform
// keeps no such request, nothing happens.
void startMinimised(QWidget *window);

} // namespace window_manager
