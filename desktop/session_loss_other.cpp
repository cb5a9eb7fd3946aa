#include "desktop/session_loss.h"

namespace runtime {

// No session library that could end the process.
void outliveSessionManager() {}

} // namespace runtime
