/*
 * Counts every window as held by a tray, and watches nothing.
 */
#include "desktop/tray_embedding.h"

namespace desktop {

class TrayEmbedding::Watch {};

TrayEmbedding::TrayEmbedding() = default;

TrayEmbedding::~TrayEmbedding() = default;

bool TrayEmbedding::holds(WId)
{
    return true;
}

} // namespace desktop
