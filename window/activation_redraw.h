#pragma once

class QGuiApplication;

namespace window {

// Has each of the program's windows draw itself anew as it takes the
// keyboard. A Wayland compositor (GNOME's) may choose where a new window goes
// only as it gives it the keyboard, and puts it there with the window's next
// frame; Qt takes the keyboard without drawing when nothing in the window
// looks different, so the window stayed where it was first put, in the
// screen's corner, and jumped away from under the pointer at the first click.
void redrawOnActivation(QGuiApplication &application);

} // namespace window
