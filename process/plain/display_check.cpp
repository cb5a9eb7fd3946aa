#include "process/display_check.h"

namespace process {

// Elsewhere the window system is part of the system and always there.
bool displayReachable()
{
    return true;
}

} // namespace process
