#include "desktop/display_check.h"

namespace desktop {

// Elsewhere the window system is part of the system and always there.
bool displayReachable()
{
    return true;
}

} // namespace desktop
