#include "window/app_icon.h"

#include <QPixmap>

// Compiled in rather than read as a resource: reading a picture file makes Qt
// load every image format plugin to ask whether it knows the file.
#include "icon.xpm"

namespace window {

QIcon applicationIcon()
{
    // Drawn at 16 pixels; the larger sizes are whole multiples, scaled pixel
    // for pixel, so the picture stays sharp on high-density screens.
    const QPixmap picture(zadarid_icon);
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addPixmap(picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return icon;
}

} // namespace window
