#include "runtime/desktop/window_frame.h"

#include <QWidget>
#include <QWindow>

namespace runtime {

QMargins expectedFrameMargins(QWidget *window)
{
    window->winId();
    return window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
}

} // namespace runtime
