#pragma once

#include <QMarginsF>

#include <functional>
#include <memory>

class QWidget;

namespace services {

// What the program asks of the window manager beyond what Qt offers: the
// frame it will draw, the order it stacks a question and its window in, the
// program's place on the task list and the virtual desktop. Where the platform cannot tell or
// do so, the answers are empty and the requests do nothing.
class WindowManager {
public:
    // The frame asked about before the window is first shown, so that it can
    // be placed frame and all: asked as the window is made, read when it is
    // about to show, so the program goes on meanwhile.
    class FrameQuestion {
    public:
        virtual ~FrameQuestion() = default;
        virtual QMarginsF answer() const = 0;
    };

    virtual ~WindowManager() = default;

    // Asked with the window's type and decorations set.
    virtual std::unique_ptr<FrameQuestion> askFrame(QWidget *window) = 0;
    // Calls `changed` once with the frame reported after the window has
    // shown, when that differs from `expected`.
    virtual void whenFrameDiffers(QWidget *window, const QMarginsF &expected,
                                  std::function<void(const QMarginsF &frame)> changed) = 0;
    // The hidden window's next map comes up normal rather than minimised,
    // or minimised: a window hidden while minimised would not ask for that
    // again by itself.
    virtual void startNormal(QWidget *window) = 0;
    virtual void startMinimised(QWidget *window) = 0;
    // A window on the screen but on another virtual desktop comes to the one
    // in use, and the questions it shows next with it.
    virtual void bringToDesktopInUse(QWidget *window) = 0;
    // Off the task list for the rest of the run, message boxes included, and
    // back on it.
    virtual void leaveTaskList() = 0;
    virtual void rejoinTaskList() = 0;
    // Whether a question stays above its window whatever order the two
    // reach the screen in.
    virtual bool questionsStayAboveTheirWindow() = 0;
};

} // namespace services
