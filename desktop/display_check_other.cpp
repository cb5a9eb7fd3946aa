#include "desktop/display_check.h"

namespace runtime {

// Elsewhere the window system is part of the system and always there.
bool displayReachable()
{
    return true;
}

} // namespace runtime
