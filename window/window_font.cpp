/*
 * Builds the regular face afresh on each call and derives the bold one from it, so both share
 * family and size.
 */
#include "window/window_font.h"

namespace window {

QFont windowFont()
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(8.25);
    return font;
}

QFont boldFont()
{
    QFont font = windowFont();
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace window
