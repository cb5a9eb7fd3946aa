/*
 * Reports any window as embedded without looking at its id.
 */
#include "desktop/tray_embedding.h"

namespace runtime {

bool embeddedInTray(WId)
{
    return true;
}

} // namespace runtime
