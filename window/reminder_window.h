#pragma once

#include "countdown/countdown_clock.h"
#include "countdown/expiry_alert.h"
#include "files/program_files.h"
#include "links/address_opener.h"
#include "links/web_links.h"
#include "runtime/alert_sound.h"
#include "runtime/message_boxes.h"
#include "runtime/shell.h"
#include "runtime/tray_icon.h"
#include "runtime/desktop/window_frame.h"
#include "window/tray_gesture_dispatcher.h"

#include <QMarginsF>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

namespace window {

inline const QString hideQuestion = QStringLiteral("Chcesz ukryć program bez włączonego odliczania?");
inline const QString saveFailedMessage = QStringLiteral("Nie można zapisać pliku licz.txt");

// What the window works through: the desktop's services, replaceable in tests.
struct ReminderWindowServices {
    runtime::Shell &shell;
    runtime::MessageBoxes &messageBoxes;
    runtime::AlertSound &sound;
    runtime::TrayIcon &trayIcon;
    QString programDirectory;
};

// The program's only window: the count, the target minutes, the commands and
// the link buttons; its tray icon and pop-up menu while it is put away.
class ReminderWindow final : public QWidget, private countdown::AlertWindow {
    Q_OBJECT

public:
    explicit ReminderWindow(ReminderWindowServices services, QWidget *parent = nullptr);
    ~ReminderWindow() override;

    // Shows the window, frame included, centred in the screen's work area,
    // as at program start.
    void showCentred();
    const countdown::CountdownValues &countdownValues() const { return m_clock.values(); }
    const TrayGestureDispatcher &trayGestures() const { return m_trayGestures; }

    // Ends the program as its close does, for a termination signal or the
    // session's end: nobody may be there to read a message, so a failed save
    // is told on standard error. Asked while the program is already ending
    // (its failed-save message up), it ends at once.
    void endUnattended();
    // Saves the target now and goes on counting: the session's checkpoint.
    void saveForCheckpoint();
    // Saves the target, unless the program's end has already done so, when
    // the process is ending with no way back to the window (the display
    // gone): nothing on screen is touched.
    void saveAtAbruptEnd();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void createMenu();
    void setTabOrder();
    void connectCommands();
    void centreByFrame(const QMarginsF &frame);
    void showCountdownValues();

    void restartCountdown();
    void hideCommand();
    void showFromTray();
    enum class Witness { User, Nobody };
    void saveTargetMinutes(Witness witness);
    void endProgram(Witness witness);
    void dockInTray();
    void offerMinimiseButton();
    void hideIntoTray();
    void checkTray();
    void stopWatchingTray();
    void leaveTrayForTaskList();
    void settleMinimised(QWidget *minimised);
    void openTrayMenu();

    // countdown::AlertWindow
    void removeFromTray() override;
    void showWindow() override;
    bool waitInFront() override;
    QString targetText() const override;

    // Asked first, so that the window manager answers while the window is
    // being built.
    runtime::FrameQuestion m_frameQuestion;
    files::ProgramFiles m_programFiles;
    runtime::MessageBoxes &m_messageBoxes;
    runtime::TrayIcon &m_trayIcon;
    runtime::AlertSound &m_sound;
    links::AddressOpener m_opener;
    links::WebLinks m_links;
    countdown::CountdownClock m_clock;
    countdown::ExpiryAlert m_alert;
    TrayGestureDispatcher m_trayGestures;
    bool m_offTaskList = false;
    // While the window is in the tray: how many checks in a row found no
    // tray, and whether the window waits on the task list for one to return.
    bool m_watchingTray = false;
    int m_checksWithoutTray = 0;
    bool m_waitingForTray = false;
    QRect m_placeInTray;
    bool m_ending = false;

    QLabel *m_elapsedCaption = nullptr;
    QLabel *m_elapsedMinutesLabel = nullptr;
    QLabel *m_secondsLabel = nullptr;
    QPushButton *m_restartButton = nullptr;
    QPushButton *m_hideButton = nullptr;
    QPushButton *m_firstSiteButton = nullptr;
    QPushButton *m_secondSiteButton = nullptr;
    QPushButton *m_signUpButton = nullptr;
    QGroupBox *m_optionsFrame = nullptr;
    QLabel *m_targetCaption = nullptr;
    QLineEdit *m_targetEdit = nullptr;
    QTimer *m_tickTimer = nullptr;
    QTimer *m_trayWatch = nullptr;
    QMenu *m_trayMenu = nullptr;
};

} // namespace window
