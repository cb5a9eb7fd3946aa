#pragma once

#include <functional>

class QMenu;
class QObject;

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
    // Finds out whether the desktop has a notification area, without
    // waiting on one that does not answer: false where there is none at
    // all, or none that answers. `answer` runs once that is known, at once
    // or from the event loop; never once `context` is gone.
    virtual void askAvailable(QObject *context, std::function<void(bool)> answer) = 0;
    // Asked only after askAvailable() said yes. Where nothing would draw the
    // icon, it stays away: isShown() then says so.
    virtual void add() = 0;
    // Removing an icon that is not there does nothing.
    virtual void remove() = 0;
    virtual bool isShown() const = 0;
    // Whether a tray draws the shown icon: one that has not taken it in (it
    // hangs), or went away (its panel ended) and took the icon with it, does
    // not; one that takes it in or returns does. Asked again and again;
    // where finding out takes a while, the answer may be the one found at
    // the previous asking.
    virtual bool isDrawn() = 0;
    virtual void setGestureHandler(GestureHandler handler) = 0;
    // The icon's menu, for desktops that draw it themselves beside the icon;
    // elsewhere the program pops it up at the OpenMenu gesture.
    virtual void setMenu(QMenu *menu) = 0;
};

} // namespace services
