/*
 * Gives the frame margins Qt holds for the window; later changes are not reported.
 */
#include "runtime/desktop/window_frame.h"

#include <QWidget>
#include <QWindow>

namespace runtime {

QMarginsF expectedFrameMargins(QWidget *window)
{
    // Asking for the id creates the native window, and with it the handle read next.
    window->winId();
    return window->windowHandle() ? QMarginsF(window->windowHandle()->frameMargins()) : QMarginsF();
}

void whenFrameDiffers(QWidget *, const QMarginsF &, std::function<void(const QMarginsF &)>)
{
}

} // namespace runtime
