#include "window_manager/tray_embedding.h"

namespace window_manager {

class TrayEmbedding::Watch {};

TrayEmbedding::TrayEmbedding() = default;

TrayEmbedding::~TrayEmbedding() = default;

bool TrayEmbedding::holds(WId)
{
    return true;
}

} // namespace window_manager
