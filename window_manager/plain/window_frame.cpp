/*
 * Takes the frame margins from Qt's window handle when the answer is read; construction asks
 * nothing.
 */
#include "window_manager/window_frame.h"

#include <QWidget>
#include <QWindow>

namespace window_manager {

FrameQuestion::FrameQuestion(QWidget *window)
    : m_window(window)
{
}

QMarginsF FrameQuestion::answer() const
{
    // Makes Qt create the native window, without which there may be no handle to read margins
    // from.
    m_window->winId();
    return m_window->windowHandle() ? QMarginsF(m_window->windowHandle()->frameMargins()) : QMarginsF();
}

QMarginsF expectedFrameMargins(QWidget *window)
{
    return FrameQuestion(window).answer();
}

void whenFrameDiffers(QWidget *, const QMarginsF &, std::function<void(const QMarginsF &)>) {}

} // namespace window_manager
