#pragma once

#include "runtime/tray_icon.h"

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>

namespace runtime {

// The mouse message number that a tray activation stands for.
int trayMessageFor(QSystemTrayIcon::ActivationReason reason);

// The tray icon over QSystemTrayIcon: an XEmbed tray or a StatusNotifierItem
// host, whichever the desktop has. Made on first use: most runs never hide.
class QtTrayIcon final : public TrayIcon {
public:
    QtTrayIcon(QIcon icon, QString tip);
    ~QtTrayIcon() override;

    bool isAvailable() const override;
    void add() override;
    void remove() override;
    bool isShown() const override;
    void setCallbackHandler(CallbackHandler handler) override;

private:
    QIcon m_icon;
    QString m_tip;
    CallbackHandler m_handler;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
};

} // namespace runtime
