#include "desktop/termination.h"

namespace desktop {

// Without POSIX signals the desktop's own close and session end remain.
void routeTerminationRequests(std::function<void()>) {}

} // namespace desktop
