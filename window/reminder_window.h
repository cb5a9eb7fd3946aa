#pragma once

#include "countdown/countdown_clock.h"
#include "countdown/expiry_alert.h"
#include "files/program_files.h"
#include "links/address_opener.h"
#include "links/web_links.h"
#include "services/alert_sound.h"
#include "services/message_boxes.h"
#include "services/shell.h"
#include "services/tray_icon.h"
#include "services/window_manager.h"
#include "window/program_end.h"
#include "window/reminder_form.h"
#include "window/tray_dock.h"
#include "window/tray_gesture_dispatcher.h"

#include <QMarginsF>
#include <QWidget>

#include <memory>

class QMenu;
class QTimer;

namespace window {

inline const QString hideQuestion = QStringLiteral("Chcesz ukryć program bez włączonego odliczania?");

// What the window works through: the desktop's services, replaceable in tests.
struct ReminderWindowServices {
    services::Shell &shell;
    services::MessageBoxes &messageBoxes;
    services::AlertSound &sound;
    services::TrayIcon &trayIcon;
    services::WindowManager &windowManager;
    QString programDirectory;
};

// The program's only window: the count, the target minutes, the commands and
// the link buttons; its tray icon and pop-up menu while it is put away.
class ReminderWindow final : public QWidget {
    Q_OBJECT

public:
    explicit ReminderWindow(ReminderWindowServices services, QWidget *parent = nullptr);
    ~ReminderWindow() override;

    // Shows the window, frame included, centred in the screen's work area,
    // as at program start.
    void showCentred();
    const TrayGestureDispatcher &trayGestures() const { return m_trayGestures; }

    // The ends and saves that come from outside the window (see ProgramEnd).
    void endUnattended();
    void saveForCheckpoint();
    void saveAtAbruptEnd();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createMenu();
    void connectCommands();
    void centreByFrame(const QMarginsF &frame);
    void showCountdownValues();

    void restartCountdown();
    void hideCommand();
    void showFromTray();
    void openTrayMenu();

    void removeFromTray();
    void showWindow();
    bool waitInFront();
    QString targetText() const;

    // Asked as the window is built, once it has its size.
    std::unique_ptr<services::WindowManager::FrameQuestion> m_frameQuestion;
    files::ProgramFiles m_programFiles;
    files::BackgroundReads m_reads;
    services::MessageBoxes &m_messageBoxes;
    services::TrayIcon &m_trayIcon;
    services::AlertSound &m_sound;
    services::WindowManager &m_windowManager;
    links::AddressOpener m_opener;
    links::WebLinks m_links;
    countdown::CountdownClock m_clock;
    countdown::ExpiryAlert m_alert;
    TrayGestureDispatcher m_trayGestures;
    ProgramEnd m_end;
    ReminderForm m_form;
    QTimer *m_tick = nullptr;
    // Made once the timer is there.
    std::unique_ptr<TrayDock> m_dock;
    QMenu *m_trayMenu = nullptr;
};

} // namespace window
