#pragma once

#include <functional>

namespace process {

// Connects the desktop session's requests. A checkpoint (the user's "save
// session", also the first step of a logout that may yet be cancelled) runs
// `save` and the program goes on; the session's real end runs `end`. The
// session manager is told not to start the program again at the next login.
void routeSessionRequests(std::function<void()> save, std::function<void()> end);

} // namespace process
