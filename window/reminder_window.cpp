#include "window/reminder_window.h"

#include "links/sites.h"
#include "window/app_icon.h"
#include "window/window_font.h"
#include "window_manager/centring.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace window {
namespace {

// How long the alert's question waits for the window to come to the front,
// where the window manager does not keep the question above it.
constexpr int frontWait = 1000;

// Ends a loop once the window is on the screen and has the keyboard, looked
// at as either changes.
class FrontWatch final : public QObject {
public:
    FrontWatch(QWindow *window, QEventLoop &loop)
        : m_window(window)
        , m_loop(loop)
    {
        window->installEventFilter(this);
    }

    static bool inFront(const QWindow *window) { return window->isExposed() && window->isActive(); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if ((event->type() == QEvent::Expose || event->type() == QEvent::FocusIn) && inFront(m_window))
            m_loop.quit();
        return false;
    }

private:
    QWindow *m_window;
    QEventLoop &m_loop;
};

// The count's clock: one tick a second, kept to the millisecond, where a
// coarse timer may be a twentieth off.
QTimer *makeTickTimer(QObject *window)
{
    auto *tick = new QTimer(window);
    tick->setObjectName(QStringLiteral("tickTimer"));
    tick->setInterval(1000);
    tick->setTimerType(Qt::PreciseTimer);
    return tick;
}

} // namespace

ReminderWindow::ReminderWindow(ReminderWindowServices services, QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_programFiles(services.programDirectory)
    , m_reads(m_programFiles)
    , m_messageBoxes(services.messageBoxes)
    , m_trayIcon(services.trayIcon)
    , m_sound(services.sound)
    , m_windowManager(services.windowManager)
    , m_opener(services.shell, services.messageBoxes)
    , m_links(m_reads, m_opener)
    , m_clock({
          .readTarget = [this] { return targetText(); },
          .changed = [this] { showCountdownValues(); },
          .expired = [this] { m_alert.run(); },
          .stopTicking = [this] { m_tick->stop(); },
      })
    , m_alert(m_clock,
              {
                  .removeFromTray = [this] { removeFromTray(); },
                  .showWindow = [this] { showWindow(); },
                  .waitInFront = [this] { return waitInFront(); },
                  .targetText = [this] { return targetText(); },
              },
              services.sound, services.messageBoxes, m_programFiles, m_reads, m_opener)
    , m_trayGestures({
          .showWindow = [this] { showFromTray(); },
          .openMenu = [this] { openTrayMenu(); },
      })
    , m_end(m_programFiles, services.messageBoxes,
            {
                .targetText = [this] { return targetText(); },
                .stopCounting = [this] { m_tick->stop(); },
                .removeIcon = [this] { removeFromTray(); },
            })
{
    setObjectName(QStringLiteral("reminderWindow"));
    setWindowTitle(services::applicationTitle);
    setWindowIcon(applicationIcon());
    setFont(windowFont());
    setFixedSize(reminderFormSize());
    // Asked as soon as the window has its size, so that the native window is
    // made at that size and the answer comes while the controls are built.
    m_frameQuestion = m_windowManager.askFrame(this);
    m_form = buildReminderForm(*this);
    m_tick = makeTickTimer(this);
    m_dock = std::make_unique<TrayDock>(*this, m_trayIcon, m_windowManager, *m_tick, [this] { showWindow(); });
    createMenu();
    connectCommands();
    m_trayIcon.setGestureHandler([this](services::TrayGesture gesture) { m_trayGestures.perform(gesture); });
    m_trayIcon.setMenu(m_trayMenu);
    // Whatever ends the event loop, a library too (Qt's X11 platform, once
    // the display's connection breaks, ends it with an error status), the
    // typed target is saved on the way out, unless the program's own end has
    // saved it already.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            [this] { m_end.saveAtAbruptEnd(); });

    // Load: the saved target; the count starts stopped.
    m_form.target->setText(m_programFiles.loadTargetMinutes());
    showCountdownValues();

    // The window itself holds the focus at start, so no control shows it
    // until the first Tab, which goes to the first button. It takes no focus
    // from a click, so a click beside the controls leaves the focus alone.
    setFocus();
}

ReminderWindow::~ReminderWindow() = default;

void ReminderWindow::createMenu()
{
    m_trayMenu = new QMenu(QStringLiteral("PopupMenu"), this);
    m_trayMenu->setObjectName(QStringLiteral("trayMenu"));
    const auto addItem = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = m_trayMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    addItem("showWindowItem", QStringLiteral("Pokaż formularz"), [this] { showFromTray(); });
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("upperMenuSeparator"));
    addItem("firstSiteItem", links::firstSiteHost, [this] { m_links.openFirstSite(); });
    addItem("secondSiteItem", links::secondSiteHost, [this] { m_links.openSecondSite(); });
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("lowerMenuSeparator"));
    addItem("endItem", QStringLiteral("Koniec"), [this] { m_end.endByUser(); });
    connect(m_trayMenu, &QMenu::aboutToHide, this, [this] { m_trayGestures.menuClosed(); });
}

void ReminderWindow::connectCommands()
{
    connect(m_form.restart, &QPushButton::clicked, this, [this] { restartCountdown(); });
    connect(m_form.hide, &QPushButton::clicked, this, [this] { hideCommand(); });
    connect(m_form.firstSite, &QPushButton::clicked, this, [this] { m_links.openFirstSite(); });
    connect(m_form.secondSite, &QPushButton::clicked, this, [this] { m_links.openSecondSite(); });
    connect(m_form.signUp, &QPushButton::clicked, this, [this] { m_links.openSignUp(); });
    connect(m_tick, &QTimer::timeout, this, [this] {
        m_clock.tick();
        m_dock->checkTrayOnTick();
    });
}

void ReminderWindow::showCentred()
{
    // Centred frame and all. Asked before the window maps, the frame puts
    // the window in its place at once, without a jump after it shows.
    const QMarginsF frame = m_frameQuestion->answer();
    centreByFrame(frame);
    show();
    m_windowManager.whenFrameDiffers(this, frame, [this](const QMarginsF &real) { centreByFrame(real); });
}

void ReminderWindow::centreByFrame(const QMarginsF &frame)
{
    const QRect workArea = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QSizeF outer = QSizeF(size()).grownBy(frame);
    const QPointF corner = window_manager::centredOn(workArea, outer);
    setGeometry(QRect((corner + QPointF(frame.left(), frame.top())).toPoint(), size()));
}

void ReminderWindow::showCountdownValues()
{
    const countdown::CountdownValues &values = m_clock.values();
    if (m_form.elapsedMinutes->text() != values.elapsedMinutes) {
        m_form.elapsedMinutes->setText(values.elapsedMinutes);
        m_form.elapsedMinutes->adjustSize();
    }
    if (m_form.seconds->text() != values.secondsDisplay)
        m_form.seconds->setText(values.secondsDisplay);
}

void ReminderWindow::restartCountdown()
{
    m_clock.restart();
    // A fresh second: the first tick comes a full second after the click.
    m_tick->start();
    // The alert can come only while counting. Its sound player and the
    // question's icon, slow to make the first time, are made now, once the
    // timer runs, so that neither delays the question when the time is up.
    m_sound.prepare();
    style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

void ReminderWindow::hideCommand()
{
    if (m_clock.isRunning() || m_messageBoxes.ask(hideQuestion))
        m_dock->dock();
}

void ReminderWindow::removeFromTray()
{
    m_trayIcon.remove();
}

void ReminderWindow::showWindow()
{
    m_dock->stayOnScreen();
    if (!isHidden())
        m_windowManager.bringToDesktopInUse(this);
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isHidden()) {
        // Minimised once and restored by the window manager, the window
        // would otherwise map minimised: off the task list, out of reach.
        m_dock->putBackInPlace();
    }
    show();
    raise();
    activateWindow();
}

bool ReminderWindow::waitInFront()
{
    // The question belongs to the window: where the window manager keeps it
    // above the window whichever reaches the screen first, it is asked at once.
    if (m_end.ending() || m_windowManager.questionsStayAboveTheirWindow())
        return !m_end.ending();
    QWindow *window = windowHandle();
    if (!window || FrontWatch::inFront(window))
        return true;
    // Input waits meanwhile: a click meant for the question must not reach
    // the window. The program's end leaves this loop too.
    QEventLoop loop;
    FrontWatch watch(window, loop);
    QTimer::singleShot(frontWait, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !m_end.ending();
}

QString ReminderWindow::targetText() const
{
    return m_form.target->text();
}

void ReminderWindow::showFromTray()
{
    removeFromTray();
    showWindow();
}

void ReminderWindow::openTrayMenu()
{
    m_trayMenu->popup(QCursor::pos());
    // A menu that could not open sends no aboutToHide.
    if (!m_trayMenu->isVisible())
        m_trayGestures.menuClosed();
}

void ReminderWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    m_end.endByUser();
}

void ReminderWindow::endUnattended()
{
    m_end.endUnattended();
}

void ReminderWindow::saveForCheckpoint()
{
    m_end.saveForCheckpoint();
}

void ReminderWindow::saveAtAbruptEnd()
{
    m_end.saveAtAbruptEnd();
}

void ReminderWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the focused button, as Space does. No button is the
    // default, so Enter in the text box presses none.
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (button && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace window
