#pragma once

#include "desktop/status_notifier_host.h"
#include "services/tray_icon.h"
#include "window_manager/tray_embedding.h"

#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

namespace desktop {

// Where the icon sits: an XEmbed tray, or a StatusNotifierItem host, which
// draws the icon's menu itself and has a primary action instead of clicks.
enum class TrayHostKind { XEmbed, StatusNotifier };

// What Qt's activations of the icon ask for, if anything. A host's primary
// action is the double click of an XEmbed tray: the way back to the window.
class TrayActivations {
public:
    explicit TrayActivations(TrayHostKind host);

    std::optional<services::TrayGesture> gestureFor(QSystemTrayIcon::ActivationReason reason);

private:
    TrayHostKind m_host;
    // Whether the last activation was a click on the icon (Trigger): the
    // first half of a double click.
    bool m_clickedIcon = false;
};

// The tray icon over QSystemTrayIcon: an XEmbed tray or a StatusNotifierItem
// host, whichever Qt chose. Made on first use: most runs never hide.
class QtTrayIcon final : public services::TrayIcon {
public:
    QtTrayIcon(QIcon icon, QString tip);
    ~QtTrayIcon() override;

    void askAvailable(QObject *context, std::function<void(bool)> answer) override;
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
    // The StatusNotifierItem watcher as last heard of, and whether the bus
    // is being asked now.
    WatcherAnswer m_watcher = WatcherAnswer::NoWatcher;
    bool m_askingWatcher = false;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    window_manager::TrayEmbedding m_embedding;
};

} // namespace desktop
