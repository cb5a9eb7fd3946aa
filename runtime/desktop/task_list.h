#pragma once

class QWidget;

namespace runtime {

// Keeps a window off the desktop's task list (its taskbar button). Where the
// platform offers no way to do so, nothing happens.
void keepOffTaskList(QWidget *window);

} // namespace runtime
