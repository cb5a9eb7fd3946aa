/*
 * Joins one widget to the countdown, the web links and the tray icon, using desktop services
 * handed to its constructor. The countdown's side sees the window through the AlertWindow
 * interface, which is inherited privately so that outside code cannot treat a Form1 as one.
 * Callers can show the window centred and read the count and the tray callbacks; the commands stay
 * private.
 */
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
#include "window/tray_callback_dispatcher.h"

#include <QWidget>

// Declared only, since the window holds pointers to them; sources that include this header need
// not read the widgets' own headers.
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
struct Form1Services {
    // The services are held by reference, so they must outlive the window that is built from them.
    runtime::Shell &shell;
    runtime::MessageBoxes &messageBoxes;
    runtime::AlertSound &sound;
    runtime::TrayIcon &trayIcon;
    QString programDirectory;
};

// The program's only window: the count, the target minutes, the commands and
// the link buttons; its tray icon and pop-up menu while it is put away.
class Form1 final : public QWidget, private countdown::AlertWindow {
    Q_OBJECT

public:
    explicit Form1(Form1Services services, QWidget *parent = nullptr);
    ~Form1() override;

    // Shows the window centred on the screen, as at program start.
    void showCentred();
    const countdown::CountdownValues &countdownValues() const { return m_clock.values(); }
    const TrayCallbackDispatcher &trayCallbacks() const { return m_trayCallbacks; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void createMenu();
    void setTabOrder();
    void connectCommands();
    void showCountdownValues();

    void restartCountdown();
    void hideCommand();
    void showFormCommand();
    void saveTargetMinutes();
    void endProgram();
    void DoTraja();
    void openTrayMenu();

    // countdown::AlertWindow
    void UsuńZTraja() override;
    void showWindow() override;
    QString targetText() const override;

    // Members are built in this order and destroyed in reverse, whatever the constructor's list
    // says, so a member must stay below those it is built from.
    files::ProgramFiles m_programFiles;
    runtime::MessageBoxes &m_messageBoxes;
    runtime::TrayIcon &m_trayIcon;
    runtime::AlertSound &m_sound;
    links::AddressOpener m_opener;
    links::WebLinks m_links;
    countdown::CountdownClock m_clock;
    countdown::ExpiryAlert m_alert;
    TrayCallbackDispatcher m_trayCallbacks;
    bool m_offTaskList = false;
    bool m_ending = false;

    // Null from the start, so a use before the controls exist meets a null pointer and not a stray
    // one.
    QLabel *m_label1 = nullptr;
    QLabel *m_minuty = nullptr;
    QLabel *m_sek = nullptr;
    QPushButton *m_command1 = nullptr;
    QPushButton *m_command2 = nullptr;
    QPushButton *m_command3 = nullptr;
    QPushButton *m_command4 = nullptr;
    QPushButton *m_command5 = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLineEdit *m_text1 = nullptr;
    QTimer *m_timer1 = nullptr;
    QWidget *m_pichook = nullptr;
    QMenu *m_mnuBar = nullptr;
};

} // namespace window
