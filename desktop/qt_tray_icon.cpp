#include "desktop/qt_tray_icon.h"

#include "desktop/status_notifier_host.h"

#include <QMenu>

#include <utility>

namespace desktop {

std::optional<services::TrayGesture> trayGestureFor(QSystemTrayIcon::ActivationReason reason, TrayHostKind host)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return services::TrayGesture::Restore;
    case QSystemTrayIcon::Context:
        return services::TrayGesture::OpenMenu;
    case QSystemTrayIcon::Trigger:
        if (host == TrayHostKind::StatusNotifier)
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

bool QtTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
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
    if (!statusNotifierHostRegistered()) {
        m_trayIcon->hide();
        return;
    }
    m_hostSeen = true;
    refreshForHost();
}

// Qt chooses the kind of tray once, for the first icon; the program sees
// which by what the icon did on its first showing.
void QtTrayIcon::settleHostKind()
{
    const TrayHostKind host = statusNotifierHostRegistered() || statusNotifierItemOfThisProcess()
        ? TrayHostKind::StatusNotifier
        : TrayHostKind::XEmbed;
    m_host = host;
    QObject::connect(m_trayIcon.get(), &QSystemTrayIcon::activated,
                     [this, host](QSystemTrayIcon::ActivationReason reason) {
                         const std::optional<services::TrayGesture> gesture = trayGestureFor(reason, host);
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
        return QSystemTrayIcon::isSystemTrayAvailable();
    // The bus is asked without waiting, so that one that does not answer
    // never holds up the window or its count; the answer serves the next
    // check.
    if (!m_askingForHost) {
        m_askingForHost = true;
        askStatusNotifierHostRegistered(m_trayIcon.get(), [this](bool registered) {
            m_hostSeen = registered;
            m_askingForHost = false;
        });
    }
    return m_hostSeen;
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
