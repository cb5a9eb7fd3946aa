#pragma once

#include "services/tray_icon.h"
#include "services/window_manager.h"

#include <QObject>
#include <QRect>

#include <functional>

class QTimer;
class QWidget;

namespace window {

// Putting the window away: into the tray where one draws the icon, onto the
// task list minimised where none does, and back again as trays come and go.
// It also keeps a window or question minimised off the task list within
// reach.
class TrayDock final : public QObject {
public:
    // `counting` is the count's timer: while it runs the tray is checked with
    // its ticks (checkTrayOnTick), with no wake-up of its own. `showWindow`
    // brings the window back as the alert does.
    TrayDock(QWidget &window, services::TrayIcon &trayIcon, services::WindowManager &windowManager,
             const QTimer &counting, std::function<void()> showWindow);

    // "Ukryj" confirmed. The window goes once the desktop has said whether
    // it has a tray.
    void dock();
    void checkTrayOnTick();
    // The window is being shown: a hide still waiting for the desktop's
    // answer is called off.
    void stayOnScreen();
    // Before a hidden window is shown again: it comes back normal, where it
    // was when it went into the tray.
    void putBackInPlace();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void offerMinimiseButton();
    // Puts the icon up and the window into the tray, where a tray is there;
    // false where it does not show the icon.
    bool intoTray();
    void hideIntoTray();
    void checkTray();
    void stopWatchingTray();
    void leaveTrayForTaskList();
    void settleMinimised(QWidget *minimised);

    QWidget &m_window;
    services::TrayIcon &m_trayIcon;
    services::WindowManager &m_windowManager;
    const QTimer &m_counting;
    std::function<void()> m_showWindow;
    QTimer *m_trayWatch;
    bool m_offTaskList = false;
    // While the window is in the tray: how many checks in a row found no
    // tray, and whether the window waits on the task list for one to return.
    bool m_watchingTray = false;
    int m_checksWithoutTray = 0;
    bool m_waitingForTray = false;
    QRect m_placeInTray;
    // Counts the questions to the desktop about its tray: the answer to one
    // asked before the last, or before the window was shown, comes too late.
    int m_trayAsked = 0;
};

} // namespace window
