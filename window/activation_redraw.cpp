/*
 * Repaints the top-level widget whose native window has just gained the focus.
 */
#include "window/activation_redraw.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace window {

void redrawOnActivation(QGuiApplication &application)
{
    // A null window is skipped, as widgets without a native window would match it.
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, &application, [](QWindow *focused) {
        if (!focused)
            return;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() == focused)
                widget->update();
        }
    });
}

} // namespace window
