#include "desktop/qt_tray_icon.h"

#include <QGuiApplication>
#include <QMenu>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace desktop {
namespace {

// Qt's XEmbed icon is a window of its own, which Qt names so: its X11
// platform knows a tray icon's window by that name. Whether a tray holds
// that window follows what the window system tells anyway; Qt's own answer
// may ask the window system at every call (Qt 6.8 does, a round trip and
// more a tick), so it is asked only where there is no such window.
bool xembedIconDrawn(window_manager::TrayEmbedding &embedding)
{
    const QWindowList windows = QGuiApplication::allWindows();
    const auto icon = std::find_if(windows.cbegin(), windows.cend(), [](const QWindow *window) {
        return window->objectName() == QLatin1String("QSystemTrayIconSysWindow") && window->handle();
    });
    if (icon == windows.cend())
        return QSystemTrayIcon::isSystemTrayAvailable();
    return embedding.holds((*icon)->winId());
}

} // namespace

TrayActivations::TrayActivations(TrayHostKind host)
    : m_host(host)
{
}

// Qt makes a double click of two presses on the icon's window even where
// the first went to the open pop-up menu, which it only closed: that double
// click, half of it on the menu, is dropped with the menu's click.
std::optional<services::TrayGesture> TrayActivations::gestureFor(QSystemTrayIcon::ActivationReason reason)
{
    const bool clickedBefore = std::exchange(m_clickedIcon, reason == QSystemTrayIcon::Trigger);
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        if (m_host == TrayHostKind::XEmbed && !clickedBefore)
            break;
        return services::TrayGesture::Restore;
    case QSystemTrayIcon::Context:
        return services::TrayGesture::OpenMenu;
    case QSystemTrayIcon::Trigger:
        if (m_host == TrayHostKind::StatusNotifier)
            return services::TrayGesture::Restore;
        break;
    case QSystemTrayIcon::MiddleClick:
    case QSystemTrayIcon::Unknown:
        break;
    }
    return std::nullopt;
}

QtTrayIcon::QtTrayIcon(QIcon icon, QString tip)
    : m_icon(std::move(icon))
    , m_tip(std::move(tip))
{
}

QtTrayIcon::~QtTrayIcon() = default;

// Qt asks the StatusNotifierItem watcher too, the first time (Qt 6.4) on the
// window's thread, waiting up to 25 seconds for an answer: a watcher that
// did not answer here is left alone, and the tray with it.
void QtTrayIcon::askAvailable(QObject *context, std::function<void(bool)> answer)
{
    askStatusNotifierWatcher(context, [this, answer = std::move(answer)](WatcherAnswer watcher) {
        m_watcher = watcher;
        answer(watcher != WatcherAnswer::Silent && QSystemTrayIcon::isSystemTrayAvailable());
    });
}

void QtTrayIcon::add()
{
    if (!m_trayIcon) {
        m_trayIcon = std::make_unique<QSystemTrayIcon>(m_icon);
        m_trayIcon->setToolTip(m_tip);
    }
    m_trayIcon->show();
    if (!m_host)
        settleHostKind();
    if (*m_host == TrayHostKind::XEmbed)
        return;
    // Newer Qt puts its item on the bus as soon as a watcher is there, host
    // or none; with no host nothing would draw the icon, and the
    // window would be out of reach until the alert.
    if (m_watcher != WatcherAnswer::Host) {
        m_trayIcon->hide();
        return;
    }
    refreshForHost();
}

// Qt chooses the kind of tray once, for the first icon; the program sees
// which by what the icon did on its first showing.
void QtTrayIcon::settleHostKind()
{
    const TrayHostKind host = m_watcher == WatcherAnswer::Host
            || (m_watcher == WatcherAnswer::NoHost && statusNotifierItemOfThisProcess())
        ? TrayHostKind::StatusNotifier
        : TrayHostKind::XEmbed;
    m_host = host;
    QObject::connect(m_trayIcon.get(), &QSystemTrayIcon::activated,
                     [this,
                      activations = TrayActivations(host)](QSystemTrayIcon::ActivationReason reason) mutable {
                         const std::optional<services::TrayGesture> gesture = activations.gestureFor(reason);
                         if (gesture && m_handler)
                             m_handler(*gesture);
                     });
}

// The menu is offered over D-Bus (com.canonical.dbusmenu): such hosts draw it
// and never ask the program to pop one up. On an XEmbed tray a context menu
// would open on the button's press, not its release, so it gets none.
// A platform theme that supplies the item itself (LXQt's) makes a new item
// at each showing and leaves it without icon or menu from the second on;
// the icon set anew and a menu it has not seen bring both back.
void QtTrayIcon::refreshForHost()
{
    m_trayIcon->setIcon(QIcon());
    m_trayIcon->setIcon(m_icon);
    if (!m_menu)
        return;
    auto menu = std::make_unique<QMenu>();
    menu->addActions(m_menu->actions());
    m_trayIcon->setContextMenu(menu.get());
    m_hostMenu = std::move(menu);
}

void QtTrayIcon::remove()
{
    if (m_trayIcon)
        m_trayIcon->hide();
}

bool QtTrayIcon::isShown() const
{
    return m_trayIcon && m_trayIcon->isVisible();
}

bool QtTrayIcon::isDrawn()
{
    if (!isShown())
        return false;
    if (*m_host == TrayHostKind::XEmbed)
        return xembedIconDrawn(m_embedding);
    // The bus is asked without waiting, so that one that does not answer
    // never holds up the window or its count; the answer serves the next
    // check.
    if (!m_askingWatcher) {
        m_askingWatcher = true;
        askStatusNotifierWatcher(m_trayIcon.get(), [this](WatcherAnswer watcher) {
            m_watcher = watcher;
            m_askingWatcher = false;
        });
    }
    return m_watcher == WatcherAnswer::Host;
}

void QtTrayIcon::setGestureHandler(GestureHandler handler)
{
    m_handler = std::move(handler);
}

void QtTrayIcon::setMenu(QMenu *menu)
{
    m_menu = menu;
}

} // namespace desktop
