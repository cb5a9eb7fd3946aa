#include "window_manager/task_list.h"

namespace window_manager {

// No portable way to leave the task list: the windows keep their buttons.
void leaveTaskList() {}
void rejoinTaskList() {}

} // namespace window_manager
