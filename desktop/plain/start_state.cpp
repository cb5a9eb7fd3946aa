#include "desktop/start_state.h"

namespace desktop {

// Elsewhere the platform maps a window in the state the program gave it last.
void startNormal(QWidget *) {}

void startMinimised(QWidget *) {}

} // namespace desktop
