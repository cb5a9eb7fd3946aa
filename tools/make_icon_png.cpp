// Draws the program's scalable icon as a PNG of one size, for the icon
// theme's folders that panels and menus look in.
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon_png ICON.svg SIZE OUTPUT.png\n");
        return 2;
    }
    QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
    const int size = std::atoi(argv[2]);
    if (!drawing.isValid() || size <= 0) {
        std::fprintf(stderr, "make_icon_png: cannot draw %s at %s pixels\n", argv[1], argv[2]);
        return 1;
    }
    QImage picture(size, size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    drawing.render(&painter);
    painter.end();
    if (!picture.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "make_icon_png: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
