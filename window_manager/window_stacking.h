#pragma once

namespace window_manager {

// Whether the window manager keeps a window's question above the window
// whatever order the two reach the screen in. X11 window managers stack a
// dialog above the window it is transient for; wlroots' window manager for
// XWayland (sway's) stacks windows in the order the compositor shows them
// and gives the keyboard to the last, and elsewhere the program cannot tell.
bool questionsStayAboveTheirWindow();

} // namespace window_manager
