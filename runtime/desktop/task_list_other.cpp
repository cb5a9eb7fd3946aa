#include "runtime/desktop/task_list.h"

namespace runtime {

// No portable way to leave the task list: the window keeps its button.
void keepOffTaskList(QWidget *) {}

} // namespace runtime
