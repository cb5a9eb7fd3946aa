#pragma once

namespace window_manager {

// Takes the program off the desktop's task list (its taskbar buttons) for
// the rest of the run: every window it shows from now on, its message boxes
// included, leaves no button behind. Where the platform offers no way to do
// so, nothing happens.
void leaveTaskList();
// Puts the program back on the task list: every window, shown or to be
// shown, gets its button again.
void rejoinTaskList();

} // namespace window_manager
