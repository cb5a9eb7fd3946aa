#include "window/tray_dock.h"

#include "window_manager/centring.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace window {
namespace {

// How long a minimise must last to count (see settleMinimised).
constexpr int minimiseSettle = 1000;
// The tray is checked once a second while the window is in it; a tray found
// missing this many times in a row has gone, not just restarted.
constexpr int trayCheckInterval = 1000;
constexpr int checksBeforeTrayGone = 3;

} // namespace

TrayDock::TrayDock(QWidget &window, services::TrayIcon &trayIcon, services::WindowManager &windowManager,
                   const QTimer &counting, std::function<void()> showWindow)
    : m_window(window)
    , m_trayIcon(trayIcon)
    , m_windowManager(windowManager)
    , m_counting(counting)
    , m_showWindow(std::move(showWindow))
    , m_trayWatch(new QTimer(this))
{
    m_trayWatch->setInterval(trayCheckInterval);
    connect(m_trayWatch, &QTimer::timeout, this, [this] { checkTray(); });
    // Minimises of the window and of its questions, which are windows of
    // their own.
    qApp->installEventFilter(this);
}

// The window stays as it is while the desktop is asked for its tray; what
// came meanwhile (the alert, a question, the window hidden or minimised
// otherwise) leaves it so.
void TrayDock::dock()
{
    m_trayIcon.askAvailable(this, [this, asked = ++m_trayAsked](bool available) {
        if (asked != m_trayAsked || !m_window.isVisible() || m_window.isMinimized()
            || QApplication::activeModalWidget())
            return;
        if (available && intoTray())
            return;
        // With no notification area, or one that draws nothing, the user
        // could not get back until the alert: the window goes to the task
        // list instead.
        offerMinimiseButton();
        m_window.showMinimized();
    });
}

bool TrayDock::intoTray()
{
    m_trayIcon.add();
    if (!m_trayIcon.isShown())
        return false;
    moveTo(Place::InTray);
    return true;
}

void TrayDock::checkTrayOnTick()
{
    if (m_place == Place::InTray || m_place == Place::WaitingForTray)
        checkTray();
}

void TrayDock::stayOnScreen()
{
    ++m_trayAsked;
    if (m_place == Place::InTray)
        moveTo(Place::OffTaskList);
    else if (m_place == Place::WaitingForTray)
        moveTo(Place::OnTaskList);
}

void TrayDock::putBackInPlace()
{
    m_windowManager.startNormal(&m_window);
    restorePlace();
}

// A screen unplugged or shrunk meanwhile may have taken the place, or part
// of it, with it: the window comes back within what the screens show.
void TrayDock::restorePlace()
{
    if (!m_placeInTray.isValid())
        return;
    QList<QRect> workAreas;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const bool primary = screen == QGuiApplication::primaryScreen();
        workAreas.insert(primary ? 0 : workAreas.size(), screen->availableGeometry());
    }
    const QPoint frameCorner = window_manager::keptOnScreens(m_frameInTray, workAreas);
    m_window.setGeometry(m_placeInTray.translated(frameCorner - m_frameInTray.topLeft()));
}

void TrayDock::moveTo(Place next)
{
    m_place = next;
    switch (next) {
    case Place::InTray:
        // Some window managers (mutter) put a withdrawn window where its
        // frame was, and Qt takes that for its place: it would come back
        // higher by a title bar each time.
        m_placeInTray = m_window.geometry();
        m_frameInTray = m_window.frameGeometry();
        m_window.hide();
        m_windowManager.leaveTaskList();
        m_checksWithoutTray = 0;
        break;
    case Place::WaitingForTray:
        m_windowManager.rejoinTaskList();
        offerMinimiseButton();
        restorePlace();
        // Hidden while minimised before, Qt would not ask for it again.
        m_windowManager.startMinimised(&m_window);
        m_window.showMinimized();
        break;
    case Place::OnTaskList:
        // Brought back from the task list: the icon has no more use.
        m_trayIcon.remove();
        break;
    case Place::OffTaskList:
        break;
    }
    // While counting, the count's ticks check the tray.
    const bool watching = next == Place::InTray || next == Place::WaitingForTray;
    if (watching && !m_counting.isActive())
        m_trayWatch->start();
    else
        m_trayWatch->stop();
}

// GNOME's mutter minimises only a window that offers a minimise button, so
// from now on it offers one, added in place: setWindowFlag() would take the
// window down and map it anew, and mutter then at times shows it again
// instead of minimising it.
void TrayDock::offerMinimiseButton()
{
    m_window.overrideWindowFlags(m_window.windowFlags() | Qt::WindowMinimizeButtonHint);
    if (QWindow *handle = m_window.windowHandle())
        handle->setFlags(m_window.windowFlags());
}

// A tray that goes away (its panel crashed or was closed) takes the icon and
// with it the only way back to the window, and one that hangs never shows
// it: once the icon has been missing a few seconds, the window comes back
// minimised on the task list, as where there is no tray, and goes back into
// the tray when one returns (or wakes) while it is still minimised there. A
// tray that answers takes the icon in within a fraction of a second, even
// on a busy machine.
void TrayDock::checkTray()
{
    if (!m_trayIcon.isShown())
        moveTo(m_place == Place::InTray ? Place::OffTaskList : Place::OnTaskList);
    else if (m_place == Place::InTray)
        checkTrayStillThere();
    else
        checkTrayReturned();
}

void TrayDock::checkTrayStillThere()
{
    m_checksWithoutTray = m_trayIcon.isDrawn() ? 0 : m_checksWithoutTray + 1;
    if (m_checksWithoutTray >= checksBeforeTrayGone)
        moveTo(Place::WaitingForTray);
}

void TrayDock::checkTrayReturned()
{
    if (!m_window.isMinimized())
        moveTo(Place::OnTaskList);
    else if (m_trayIcon.isDrawn())
        intoTray();
}

bool TrayDock::eventFilter(QObject *watched, QEvent *event)
{
    // Some window managers (openbox) offer minimise although the window asks
    // for no such button, and minimise a question the same way. Minimised
    // off the task list, either would be out of reach. Only a minimise that
    // lasts counts: mutter 48 marks a window hidden for the moment its frame
    // takes to be drawn, each time the window is shown, and Qt reports that
    // moment as a minimise.
    const bool offTaskList = m_place == Place::InTray || m_place == Place::OffTaskList;
    if (event->type() == QEvent::WindowStateChange && offTaskList && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->isMinimized())
            QTimer::singleShot(minimiseSettle, this, [this, widget = QPointer<QWidget>(widget)] {
                if (widget)
                    settleMinimised(widget);
            });
    }
    return false;
}

void TrayDock::settleMinimised(QWidget *minimised)
{
    if (!minimised->isMinimized() || !minimised->isVisible())
        return;
    // With a question open the window stays on the screen, the question
    // with it: in the tray, the question would wait unseen, and being modal
    // it would keep the icon from bringing either back.
    if (QWidget *question = QApplication::activeModalWidget()) {
        m_showWindow();
        question->setWindowState(question->windowState() & ~Qt::WindowMinimized);
        question->show();
        question->raise();
        question->activateWindow();
        return;
    }
    if (minimised != &m_window)
        return;
    // The window goes to the tray instead, as by "Ukryj" confirmed, or with
    // the tray gone, it stays on the screen.
    m_trayIcon.askAvailable(this, [this, asked = ++m_trayAsked](bool available) {
        if (asked != m_trayAsked || !m_window.isMinimized() || !m_window.isVisible())
            return;
        if (!available || !intoTray())
            m_showWindow();
    });
}

} // namespace window
