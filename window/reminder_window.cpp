#include "window/reminder_window.h"

#include "links/sites.h"
#include "runtime/desktop/start_state.h"
#include "runtime/desktop/task_list.h"
#include "runtime/desktop/window_stacking.h"
#include "window/app_icon.h"
#include "window/window_font.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <limits>

namespace window {
namespace {

// The layout is kept in twips, as the window was designed; 15 twips make one
// logical pixel, and Qt scales logical pixels for high-density screens.
constexpr int twips(int value) { return value / 15; }
QRect twipsRect(int left, int top, int width, int height)
{
    return {twips(left), twips(top), twips(width), twips(height)};
}

constexpr int clientWidth = 4065;
constexpr int clientHeight = 3930;
constexpr int elapsedMinutesLeft = 2880;
constexpr int elapsedMinutesTop = 120;

// How long the alert's question waits for the window to come to the front,
// where the window manager does not keep the question above it.
constexpr int frontWait = 1000;
// How long a minimise must last to count (see settleMinimised).
constexpr int minimiseSettle = 1000;
// The tray is checked once a second while the window is in it; a tray found
// missing this many times in a row has gone, not just restarted.
constexpr int trayCheckInterval = 1000;
constexpr int checksBeforeTrayGone = 3;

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

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QLabel *makeLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

// A one-pixel horizontal line in a colour of the window's palette.
void makeLine(QWidget *parent, const char *name, int left, int y, int right, QPalette::ColorRole colour)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(twips(left), twips(y), twips(right) - twips(left) + 1, 1);
    line->setBackgroundRole(colour);
    line->setAutoFillBackground(true);
}

} // namespace

ReminderWindow::ReminderWindow(ReminderWindowServices services, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_frameQuestion(this)
    , m_programFiles(services.programDirectory)
    , m_messageBoxes(services.messageBoxes)
    , m_trayIcon(services.trayIcon)
    , m_sound(services.sound)
    , m_opener(services.shell, services.messageBoxes)
    , m_links(m_programFiles, m_opener)
    , m_clock({[this] { return targetText(); }, [this] { showCountdownValues(); },
               [this] { m_alert.run(); }, [this] { m_tickTimer->stop(); }})
    , m_alert(m_clock, *this, services.sound, services.messageBoxes, m_programFiles, m_opener)
    , m_trayGestures({[this] { showFromTray(); }, [this] { openTrayMenu(); }})
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(runtime::applicationTitle);
    setWindowIcon(applicationIcon());
    setFont(windowFont());
    setFixedSize(twips(clientWidth), twips(clientHeight));
    createControls();
    createMenu();
    setTabOrder();
    connectCommands();
    m_trayIcon.setGestureHandler([this](runtime::TrayGesture gesture) { m_trayGestures.perform(gesture); });
    m_trayIcon.setMenu(m_trayMenu);

    // Load: the saved target; the count starts stopped.
    m_targetEdit->setText(m_programFiles.loadTargetMinutes());
    showCountdownValues();

    // Minimises of the window and of its questions, which are windows of
    // their own.
    qApp->installEventFilter(this);

    // The window itself holds the focus at start, so no control shows it
    // until the first Tab, which goes to the first button. It takes no focus
    // from a click, so a click beside the controls leaves the focus alone.
    setFocus();
}

ReminderWindow::~ReminderWindow() = default;

void ReminderWindow::createControls()
{
    // Created bottom first: a later sibling is drawn over an earlier one.
    m_elapsedCaption = makeLabel(this, "Label1", QStringLiteral("Upłynęło:"), twipsRect(120, 120, 2055, 255));
    makeLine(this, "Line1", 120, 2880, 3960, QPalette::Mid);
    makeLine(this, "Line2", 120, 2910, 3960, QPalette::Light);
    m_secondsLabel = makeLabel(this, "sek", QStringLiteral(":00"), twipsRect(3120, 120, 495, 255));
    m_secondsLabel->setFont(boldFont());
    m_elapsedMinutesLabel = makeLabel(this, "Minuty", countdown::stoppedText, twipsRect(elapsedMinutesLeft, elapsedMinutesTop, 990, 195));
    m_elapsedMinutesLabel->setFont(boldFont());
    // Opaque, so that "Zatrzymane" covers the seconds beside it.
    m_elapsedMinutesLabel->setBackgroundRole(QPalette::Window);
    m_elapsedMinutesLabel->setAutoFillBackground(true);
    m_elapsedMinutesLabel->adjustSize();

    m_tickTimer = new QTimer(this);
    m_tickTimer->setObjectName(QStringLiteral("Timer1"));
    m_tickTimer->setInterval(1000);
    m_tickTimer->setTimerType(Qt::PreciseTimer);
    m_trayWatch = new QTimer(this);
    m_trayWatch->setInterval(trayCheckInterval);

    m_restartButton = makeButton(this, "Command1", QStringLiteral("Rozpocznij odliczanie od nowa"),
                            twipsRect(120, 840, 3855, 375));
    m_hideButton = makeButton(this, "Command2", QStringLiteral("Ukryj"), twipsRect(120, 1320, 3855, 375));
    m_firstSiteButton = makeButton(this, "Command3", links::firstSiteHost, twipsRect(120, 3000, 1815, 375));
    m_secondSiteButton = makeButton(this, "Command4", links::secondSiteHost, twipsRect(2160, 3000, 1815, 375));

    m_optionsFrame = new QGroupBox(QStringLiteral("Opcje"), this);
    m_optionsFrame->setObjectName(QStringLiteral("Frame1"));
    m_optionsFrame->setGeometry(twipsRect(120, 1920, 3855, 735));
    // The caption sits on the frame's top line, and the frame's contents are
    // placed from its outer corner, as the layout was drawn.
    m_optionsFrame->setStyleSheet(QStringLiteral(
        "QGroupBox#Frame1 { border: 1px solid palette(mid); margin-top: 6px; }"
        "QGroupBox#Frame1::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }"));
    m_targetCaption = makeLabel(m_optionsFrame, "Label2", QStringLiteral("Odliczaj               minut"),
                         twipsRect(120, 240, 2295, 255));
    m_targetEdit = new QLineEdit(m_optionsFrame);
    m_targetEdit->setObjectName(QStringLiteral("Text1"));
    m_targetEdit->setGeometry(twipsRect(840, 240, 375, 285));
    m_targetEdit->setAccessibleName(QStringLiteral("Odliczaj minut"));
    // A line edit cuts text at 32,767 characters by default; a longer pasted
    // number would lose its end unseen.
    m_targetEdit->setMaxLength(std::numeric_limits<int>::max());
    m_targetCaption->setBuddy(m_targetEdit);
    // A style sheet on the frame would otherwise give its contents the
    // application's font instead of the window's.
    m_targetCaption->setFont(windowFont());
    m_targetEdit->setFont(windowFont());

    m_signUpButton = makeButton(this, "Command5", QStringLiteral("Zapisz się do Trelk'a"),
                            twipsRect(120, 3480, 3855, 375));
}

void ReminderWindow::createMenu()
{
    m_trayMenu = new QMenu(QStringLiteral("PopupMenu"), this);
    m_trayMenu->setObjectName(QStringLiteral("mnuBar"));
    const auto addItem = [this](const char *name, const QString &caption, auto handler) {
        QAction *action = m_trayMenu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
    };
    addItem("mnuPokaz", QStringLiteral("Pokaż formularz"), [this] { showFromTray(); });
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("p1"));
    addItem("harnoxcom", links::firstSiteHost, [this] { m_links.openFirstSite(); });
    addItem("pelmirov", links::secondSiteHost, [this] { m_links.openSecondSite(); });
    m_trayMenu->addSeparator()->setObjectName(QStringLiteral("p2"));
    addItem("mnuMain", QStringLiteral("Koniec"), [this] { endProgram(Witness::User); });
    connect(m_trayMenu, &QMenu::aboutToHide, this, [this] { m_trayGestures.menuClosed(); });
}

void ReminderWindow::setTabOrder()
{
    QWidget::setTabOrder(m_restartButton, m_hideButton);
    QWidget::setTabOrder(m_hideButton, m_firstSiteButton);
    QWidget::setTabOrder(m_firstSiteButton, m_secondSiteButton);
    QWidget::setTabOrder(m_secondSiteButton, m_targetEdit);
    QWidget::setTabOrder(m_targetEdit, m_signUpButton);
}

void ReminderWindow::connectCommands()
{
    connect(m_restartButton, &QPushButton::clicked, this, [this] { restartCountdown(); });
    connect(m_hideButton, &QPushButton::clicked, this, [this] { hideCommand(); });
    connect(m_firstSiteButton, &QPushButton::clicked, this, [this] { m_links.openFirstSite(); });
    connect(m_secondSiteButton, &QPushButton::clicked, this, [this] { m_links.openSecondSite(); });
    connect(m_signUpButton, &QPushButton::clicked, this, [this] { m_links.openSignUp(); });
    // While counting, the tray is checked with each tick: no wake-up of its
    // own.
    connect(m_tickTimer, &QTimer::timeout, this, [this] {
        m_clock.tick();
        if (m_watchingTray)
            checkTray();
    });
    connect(m_trayWatch, &QTimer::timeout, this, [this] { checkTray(); });
}

void ReminderWindow::showCentred()
{
    // Centred frame and all. Asked before the window maps, the frame puts
    // the window in its place at once, without a jump after it shows.
    const QMarginsF frame = m_frameQuestion.answer();
    centreByFrame(frame);
    show();
    runtime::whenFrameDiffers(this, frame, [this](const QMarginsF &real) { centreByFrame(real); });
}

void ReminderWindow::centreByFrame(const QMarginsF &frame)
{
    const QRect workArea = (screen() ? screen() : QGuiApplication::primaryScreen())->availableGeometry();
    const QSizeF outer = QSizeF(size()).grownBy(frame);
    const QPointF corner = QRectF(workArea).center() - QPointF(outer.width(), outer.height()) / 2;
    setGeometry(QRect((corner + QPointF(frame.left(), frame.top())).toPoint(), size()));
}

void ReminderWindow::showCountdownValues()
{
    const countdown::CountdownValues &values = m_clock.values();
    if (m_elapsedMinutesLabel->text() != values.elapsedMinutes) {
        m_elapsedMinutesLabel->setText(values.elapsedMinutes);
        m_elapsedMinutesLabel->adjustSize();
    }
    if (m_secondsLabel->text() != values.secondsDisplay)
        m_secondsLabel->setText(values.secondsDisplay);
}

void ReminderWindow::restartCountdown()
{
    m_clock.restart();
    // A fresh second: the first tick comes a full second after the click.
    m_tickTimer->start();
    // The alert can come only while counting. Its sound player and the
    // question's icon, slow to make the first time, are made now, once the
    // timer runs, so that neither delays the question when the time is up.
    m_sound.prepare();
    style()->standardIcon(QStyle::SP_MessageBoxInformation);
}

void ReminderWindow::hideCommand()
{
    if (m_clock.isRunning() || m_messageBoxes.ask(hideQuestion))
        dockInTray();
}

void ReminderWindow::dockInTray()
{
    if (m_trayIcon.isAvailable())
        m_trayIcon.add();
    if (!m_trayIcon.isShown()) {
        // With no notification area, or one that draws nothing, the user
        // could not get back until the alert: the window goes to the task
        // list instead.
        offerMinimiseButton();
        showMinimized();
        return;
    }
    hideIntoTray();
}

// GNOME's mutter minimises only a window that offers a minimise button, so
// from now on it offers one, added in place: setWindowFlag() would take the
// window down and map it anew, and mutter then at times shows it again
// instead of minimising it.
void ReminderWindow::offerMinimiseButton()
{
    overrideWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint);
    if (QWindow *window = windowHandle())
        window->setFlags(windowFlags());
}

void ReminderWindow::hideIntoTray()
{
    // Some window managers (mutter) put a withdrawn window where its frame
    // was, and Qt takes that for its place: it would come back higher by a
    // title bar each time.
    m_placeInTray = geometry();
    hide();
    // Once put in the tray, the program stays off the task list for the run.
    runtime::leaveTaskList();
    m_offTaskList = true;
    m_waitingForTray = false;
    m_checksWithoutTray = 0;
    m_watchingTray = true;
    if (m_tickTimer->isActive())
        m_trayWatch->stop();
    else
        m_trayWatch->start();
}

// A tray that goes away (its panel crashed or was closed) takes the icon and
// with it the only way back to the window: once it has been gone a few
// seconds, the window comes back minimised on the task list, as where there
// is no tray, and goes back into the tray when one returns while it is still
// minimised there.
void ReminderWindow::checkTray()
{
    if (!m_trayIcon.isShown()) {
        stopWatchingTray();
        return;
    }
    const bool drawn = m_trayIcon.isDrawn();
    if (!m_waitingForTray) {
        m_checksWithoutTray = drawn ? 0 : m_checksWithoutTray + 1;
        if (m_checksWithoutTray >= checksBeforeTrayGone)
            leaveTrayForTaskList();
        return;
    }
    if (!isMinimized()) {
        // Brought back from the task list: the icon has no more use.
        removeFromTray();
        stopWatchingTray();
        return;
    }
    if (drawn) {
        m_trayIcon.add();
        if (m_trayIcon.isShown())
            hideIntoTray();
    }
}

void ReminderWindow::stopWatchingTray()
{
    m_watchingTray = false;
    m_waitingForTray = false;
    m_trayWatch->stop();
}

void ReminderWindow::leaveTrayForTaskList()
{
    m_waitingForTray = true;
    runtime::rejoinTaskList();
    m_offTaskList = false;
    offerMinimiseButton();
    runtime::startNormal(this);
    if (m_placeInTray.isValid())
        setGeometry(m_placeInTray);
    showMinimized();
}

void ReminderWindow::removeFromTray()
{
    m_trayIcon.remove();
}

void ReminderWindow::showWindow()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (isHidden()) {
        // Minimised once and restored by the window manager, the window
        // would otherwise map minimised: off the task list, out of reach.
        runtime::startNormal(this);
        if (m_placeInTray.isValid())
            setGeometry(m_placeInTray);
    }
    show();
    raise();
    activateWindow();
}

bool ReminderWindow::waitInFront()
{
    // The question belongs to the window: where the window manager keeps it
    // above the window whichever reaches the screen first, it is asked at once.
    if (m_ending || runtime::questionsStayAboveTheirWindow())
        return !m_ending;
    QWindow *window = windowHandle();
    if (!window || FrontWatch::inFront(window))
        return true;
    // Input waits meanwhile: a click meant for the question must not reach
    // the window. The program's end leaves this loop too.
    QEventLoop loop;
    FrontWatch watch(window, loop);
    QTimer::singleShot(frontWait, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return !m_ending;
}

QString ReminderWindow::targetText() const
{
    return m_targetEdit->text();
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
    endProgram(Witness::User);
}

void ReminderWindow::saveTargetMinutes(Witness witness)
{
    const runtime::WriteResult result = m_programFiles.saveTargetMinutes(targetText());
    if (result.ok)
        return;
    const QString message = saveFailedMessage + QStringLiteral(": ") + result.error;
    if (witness == Witness::User)
        m_messageBoxes.tell(message);
    else
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

void ReminderWindow::saveForCheckpoint()
{
    saveTargetMinutes(Witness::Nobody);
}

void ReminderWindow::saveAtAbruptEnd()
{
    if (m_ending)
        return;
    m_ending = true;
    saveTargetMinutes(Witness::Nobody);
}

void ReminderWindow::endUnattended()
{
    if (m_ending) {
        // Leaves the failed-save message's loop and the program's with it.
        QCoreApplication::exit(0);
        return;
    }
    endProgram(Witness::Nobody);
}

void ReminderWindow::endProgram(Witness witness)
{
    // The window's close, "Koniec", the session's end and termination
    // signals all end here; whichever comes first does the work.
    if (m_ending)
        return;
    m_ending = true;
    m_tickTimer->stop();
    saveTargetMinutes(witness);
    removeFromTray();
    QCoreApplication::exit(0);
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

bool ReminderWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Some window managers (openbox) offer minimise although the window asks
    // for no such button, and minimise a question the same way. Minimised
    // off the task list, either would be out of reach. Only a minimise that
    // lasts counts: mutter 48 marks a window hidden for the moment its frame
    // takes to be drawn, each time the window is shown, and Qt reports that
    // moment as a minimise.
    if (event->type() == QEvent::WindowStateChange && m_offTaskList && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && widget->isMinimized())
            QTimer::singleShot(minimiseSettle, this, [this, widget = QPointer<QWidget>(widget)] {
                if (widget)
                    settleMinimised(widget);
            });
    }
    return false;
}

void ReminderWindow::settleMinimised(QWidget *minimised)
{
    if (!minimised->isMinimized() || !minimised->isVisible())
        return;
    // With a question open the window stays on the screen, the question
    // with it: in the tray, the question would wait unseen, and being modal
    // it would keep the icon from bringing either back.
    if (QWidget *question = QApplication::activeModalWidget()) {
        showWindow();
        question->setWindowState(question->windowState() & ~Qt::WindowMinimized);
        question->show();
        question->raise();
        question->activateWindow();
        return;
    }
    if (minimised != this)
        return;
    // The window goes to the tray instead, as by "Ukryj" confirmed, or with
    // the tray gone, it stays on the screen.
    if (m_trayIcon.isAvailable())
        m_trayIcon.add();
    if (m_trayIcon.isShown())
        hideIntoTray();
    else
        showWindow();
}

} // namespace window
