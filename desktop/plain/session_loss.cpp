#include "desktop/session_loss.h"

namespace desktop {

// No session library that could end the process.
void outliveSessionManager() {}

} // namespace desktop
