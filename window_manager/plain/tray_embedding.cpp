#include "window_manager/tray_embedding.h"

namespace window_manager {

bool embeddedInTray(WId)
{
    return true;
}

} // namespace window_manager
