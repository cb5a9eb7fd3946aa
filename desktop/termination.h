#pragma once

#include <functional>

namespace desktop {

// Runs `close` on the user-interface thread when the process is asked to end
// from outside (SIGTERM, SIGHUP, SIGINT where the platform has them), so the
// program ends the same way as when its window is closed.
void routeTerminationRequests(std::function<void()> close);

} // namespace desktop
