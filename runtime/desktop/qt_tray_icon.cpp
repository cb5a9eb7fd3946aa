#include "runtime/desktop/qt_tray_icon.h"

#include <utility>

namespace runtime {

int trayMessageFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return 515;
    case QSystemTrayIcon::Context:
        return 517;
    case QSystemTrayIcon::Trigger:
        return 514;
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
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void QtTrayIcon::add()
{
    if (!m_trayIcon) {
        m_trayIcon = std::make_unique<QSystemTrayIcon>(m_icon);
        m_trayIcon->setToolTip(m_tip);
        QObject::connect(m_trayIcon.get(), &QSystemTrayIcon::activated,
                         [this](QSystemTrayIcon::ActivationReason reason) {
                             if (m_handler)
                                 m_handler(trayMessageFor(reason));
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

} // namespace runtime
