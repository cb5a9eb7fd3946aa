#pragma once

#include <functional>

class QMenu;

namespace services {

// What the user asked of the icon. Which click means which depends on the
// tray host; a click that means neither is no gesture.
enum class TrayGesture {
    Restore,  // back to the window
    OpenMenu, // the program pops up the icon's menu
};

// The program's one icon in the desktop's notification area.
class TrayIcon {
public:
    using GestureHandler = std::function<void(TrayGesture)>;

    virtual ~TrayIcon() = default;
    // False on a desktop with no notification area at all.
    virtual bool isAvailable() const = 0;
    // Where nothing would draw the icon, it stays away: isShown() then says
    // so.
    virtual void add() = 0;
    // Removing an icon that is not there does nothing.
    virtual void remove() = 0;
    virtual bool isShown() const = 0;
    // Whether a tray still draws the shown icon: one that went away (its
    // panel ended) took the icon with it; one that returns gets it back.
    // Asked again and again; where finding out takes a while, the answer
    // may be the one found at the previous asking.
    virtual bool isDrawn() = 0;
    virtual void setGestureHandler(GestureHandler handler) = 0;
    // The icon's menu, for desktops that draw it themselves beside the icon;
    // elsewhere the program pops it up at the OpenMenu gesture.
    virtual void setMenu(QMenu *menu) = 0;
};

} // namespace services
