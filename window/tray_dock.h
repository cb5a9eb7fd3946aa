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
    // The window is being shown, its icon gone: a hide still waiting for
    // the desktop's answer is called off, and a window in the tray, or
    // waiting for one, is out of it.
    void stayOnScreen();
    // Before a hidden window is shown again: it comes back normal, where it
    // was when it went into the tray, as far as the screens still show that.
    void putBackInPlace();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the dock has put the window. Out of the tray it is the user's
    // to show or minimise; once it has been in the tray it stays off the
    // task list, unless a tray that went away brought it back there.
    enum class Place {
        OnTaskList,
        OffTaskList,
        // Hidden; the icon is checked each second.
        InTray,
        // The tray went away: minimised on the task list, until a tray
        // returns and takes the icon in, or the user restores the window.
        WaitingForTray,
    };

    // The one way the place changes, with all that each move does.
    void moveTo(Place next);
    void offerMinimiseButton();
    // Puts the icon up and the window into the tray, where a tray is there;
    // false where it does not show the icon.
    bool intoTray();
    void checkTray();
    void checkTrayStillThere();
    void checkTrayReturned();
    void restorePlace();
    void settleMinimised(QWidget *minimised);

    QWidget &m_window;
    services::TrayIcon &m_trayIcon;
    services::WindowManager &m_windowManager;
    const QTimer &m_counting;
    std::function<void()> m_showWindow;
    QTimer *m_trayWatch;
    Place m_place = Place::OnTaskList;
    // In the tray: how many checks in a row found the icon not drawn.
    int m_checksWithoutTray = 0;
    QRect m_placeInTray;
    QRect m_frameInTray;
    // Counts the questions to the desktop about its tray: the answer to one
    // asked before the last, or before the window was shown, comes too late.
    int m_trayAsked = 0;
};

} // namespace window
