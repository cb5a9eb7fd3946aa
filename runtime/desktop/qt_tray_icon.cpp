#include "runtime/desktop/qt_tray_icon.h"

#include "runtime/desktop/status_notifier_host.h"

#include <utility>

namespace runtime {
namespace {

// Qt chooses between the two kinds of tray once a run, when the tray is first
// asked for, by whether a StatusNotifierItem host is registered; the same
// question asked at the same moment gives the same answer.
TrayHostKind trayHostKind()
{
    static const TrayHostKind kind =
        statusNotifierHostRegistered() ? TrayHostKind::StatusNotifier : TrayHostKind::XEmbed;
    return kind;
}

} // namespace

int trayMessageFor(QSystemTrayIcon::ActivationReason reason, TrayHostKind host)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return 515;
    case QSystemTrayIcon::Context:
        return 517;
    case QSystemTrayIcon::Trigger:
        return host == TrayHostKind::StatusNotifier ? 515 : 514;
    case QSystemTrayIcon::MiddleClick:
        return 520;
    case QSystemTrayIcon::Unknown:
        break;
    }
    return 512;
}

QtTrayIcon::QtTrayIcon(QIcon icon, QString tip)
    : m_icon(std::move(icon))
    , m_tip(std::move(tip))
{
}

QtTrayIcon::~QtTrayIcon() = default;

bool QtTrayIcon::isAvailable() const
{
    // Settled before Qt asks, so that both see the desktop as it was then.
    trayHostKind();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::add()
{
    if (!m_trayIcon) {
        const TrayHostKind host = trayHostKind();
        m_trayIcon = std::make_unique<QSystemTrayIcon>(m_icon);
        m_trayIcon->setToolTip(m_tip);
        // Offered over D-Bus (com.canonical.dbusmenu): such hosts draw the
        // menu and never ask the program to pop one up. On an XEmbed tray a
        // context menu would open on the button's press, not its release.
        if (host == TrayHostKind::StatusNotifier)
            m_trayIcon->setContextMenu(m_menu);
        QObject::connect(m_trayIcon.get(), &QSystemTrayIcon::activated,
                         [this, host](QSystemTrayIcon::ActivationReason reason) {
                             if (m_handler)
                                 m_handler(trayMessageFor(reason, host));
                         });
    }
    m_trayIcon->show();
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

void QtTrayIcon::setCallbackHandler(CallbackHandler handler)
{
    m_handler = std::move(handler);
}

void QtTrayIcon::setMenu(QMenu *menu)
{
    m_menu = menu;
}

} // namespace runtime
