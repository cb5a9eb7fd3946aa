#pragma once

#include <QFont>

namespace window {

// The window's text face: the desktop's sans-serif at 8.25 points, the size
// the layout was drawn for.
QFont windowFont();
// The same face in bold, for the elapsed minutes and seconds.
QFont boldFont();

} // namespace window
