#include "desktop/task_list.h"

namespace desktop {

// No portable way to leave the task list: the windows keep their buttons.
void leaveTaskList() {}
void rejoinTaskList() {}

} // namespace desktop
