#pragma once

#include <functional>

namespace process {

// Runs `close` on the user-interface thread when the process is asked to end
// from outside (SIGTERM, SIGHUP, SIGINT where the platform has them), so the
// program ends the same way as when its window is closed. The warning of a
// soft CPU-time limit (SIGXCPU) ends it so too, while the kernel still lets
// it save: at the hard limit it is killed.
void routeTerminationRequests(std::function<void()> close);

// A write past the user's limit on a file's size fails (EFBIG), and the save
// says so, instead of the limit's signal (SIGXFSZ) ending the program with
// the typed target unsaved. Called first thing, before anything is written.
void keepRunningPastFileSizeLimit();

} // namespace process
