#pragma once

namespace process {

// Whether the window system that Qt will pick can be reached. Qt itself
// aborts (a core dump on many systems) when it cannot, so the program asks
// first and ends with a message of its own.
bool displayReachable();

} // namespace process
