// Writes the program's 16-pixel picture as a PNG for the desktop entry,
// enlarged pixel for pixel so it stays sharp in menus and file managers.
#include <QImage>

#include <cstdio>
#include <cstdlib>

#include "window/icon.xpm"

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon_png SIZE OUTPUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    const QImage picture = QImage(zadarid_icon).scaled(size, size, Qt::IgnoreAspectRatio,
                                                       Qt::FastTransformation);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "make_icon_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
