#include "window/app_icon.h"

#include <QPixmap>

namespace window {

QIcon applicationIcon()
{
    // Drawn at 16 pixels; the larger sizes are whole multiples, scaled pixel
    // for pixel, so the picture stays sharp on high-density screens.
    const QPixmap picture(QStringLiteral(":/window/icon.xpm"));
    QIcon icon;
    for (int size : {16, 32, 64})
        icon.addPixmap(picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    return icon;
}

} // namespace window
