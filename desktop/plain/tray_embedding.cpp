#include "desktop/tray_embedding.h"

namespace desktop {

bool embeddedInTray(WId)
{
    return true;
}

} // namespace desktop
