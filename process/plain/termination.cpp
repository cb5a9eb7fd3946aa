#include "process/termination.h"

namespace process {

// Without POSIX signals the desktop's own close and session end remain.
void routeTerminationRequests(std::function<void()>) {}

// Without POSIX signals a write past a size limit fails by itself.
void keepRunningPastFileSizeLimit() {}

} // namespace process
