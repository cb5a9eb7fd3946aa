#include "window_manager/tray_embedding.h"

#include <QSystemTrayIcon>

namespace window_manager {

class TrayEmbedding::Watch {};

TrayEmbedding::TrayEmbedding() = default;

TrayEmbedding::~TrayEmbedding() = default;

// Nothing here follows the window system: whether any tray is there is
// all that can be told.
bool TrayEmbedding::holds(WId)
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace window_manager
