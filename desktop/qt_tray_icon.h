#pragma once

#include "services/tray_icon.h"

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

namespace desktop {

// Where the icon sits: an XEmbed tray, or a StatusNotifierItem host, which
// draws the icon's menu itself and has a primary action instead of clicks.
enum class TrayHostKind { XEmbed, StatusNotifier };

// What a tray activation asks for, if anything. A host's primary action is
// the double click of an XEmbed tray: the way back to the window.
std::optional<services::TrayGesture> trayGestureFor(QSystemTrayIcon::ActivationReason reason, TrayHostKind host);

// The tray icon over QSystemTrayIcon: an XEmbed tray or a StatusNotifierItem
// host, whichever Qt chose. Made on first use: most runs never hide.
class QtTrayIcon final : public services::TrayIcon {
public:
    QtTrayIcon(QIcon icon, QString tip);
    ~QtTrayIcon() override;

    bool isAvailable() const override;
    void add() override;
    void remove() override;
    bool isShown() const override;
    bool isDrawn() override;
    void setGestureHandler(GestureHandler handler) override;
    void setMenu(QMenu *menu) override;

private:
    void settleHostKind();
    void refreshForHost();

    QIcon m_icon;
    QString m_tip;
    GestureHandler m_handler;
    QMenu *m_menu = nullptr;
    // The menu as handed to a StatusNotifierItem host: a fresh copy at each
    // showing, holding the same actions.
    std::unique_ptr<QMenu> m_hostMenu;
    std::optional<TrayHostKind> m_host;
    // A StatusNotifierItem host as last heard of, and whether the bus is
    // being asked now.
    bool m_hostSeen = true;
    bool m_askingForHost = false;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
};

} // namespace desktop
