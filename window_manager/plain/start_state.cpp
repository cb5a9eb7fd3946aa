#include "window_manager/start_state.h"

namespace window_manager {

// Elsewhere the platform maps a window in the state the program gave it last.
void startNormal(QWidget *) {}

void startMinimised(QWidget *) {}

} // namespace window_manager
