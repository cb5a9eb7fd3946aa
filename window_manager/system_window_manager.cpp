/*
 * Passes each call of the services interface on to its counterpart in this namespace and keeps no
 * state of its own. The platform differences lie behind those counterparts, so nothing here
 * depends on the window system.
 */
#include "window_manager/system_window_manager.h"

#include "window_manager/start_state.h"
#include "window_manager/task_list.h"
#include "window_manager/virtual_desktop.h"
#include "window_manager/window_frame.h"
#include "window_manager/window_stacking.h"

#include <utility>

namespace window_manager {

std::unique_ptr<services::WindowManager::FrameQuestion> SystemWindowManager::askFrame(QWidget *window)
{
    // Qualified because the bare name would find the interface's nested type here. The question
    // keeps the bare window pointer, so the window must outlive it.
    return std::make_unique<window_manager::FrameQuestion>(window);
}

void SystemWindowManager::whenFrameDiffers(QWidget *window, const QMarginsF &expected,
                                           std::function<void(const QMarginsF &frame)> changed)
{
    // Without the qualifier the name would find this member and call itself endlessly; the same
    // goes for the forwards below.
    window_manager::whenFrameDiffers(window, expected, std::move(changed));
}

void SystemWindowManager::startNormal(QWidget *window)
{
    window_manager::startNormal(window);
}

void SystemWindowManager::startMinimised(QWidget *window)
{
    window_manager::startMinimised(window);
}

void SystemWindowManager::bringToDesktopInUse(QWidget *window)
{
    window_manager::bringToDesktopInUse(window);
}

void SystemWindowManager::leaveTaskList()
{
    window_manager::leaveTaskList();
}

void SystemWindowManager::rejoinTaskList()
{
    window_manager::rejoinTaskList();
}

bool SystemWindowManager::questionsStayAboveTheirWindow()
{
    return window_manager::questionsStayAboveTheirWindow();
}

} // namespace window_manager
