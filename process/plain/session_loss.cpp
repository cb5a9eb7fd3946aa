#include "process/session_loss.h"

namespace process {

// No session library that could end the process.
void outliveSessionManager() {}

} // namespace process
