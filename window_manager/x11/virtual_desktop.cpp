/*
 * Compares the desktop in use, read from the root window, with the one recorded on the window, and
 * asks the window manager to move the window when they differ. Both values come through one helper
 * that treats an unusable reply as unknown, and an unknown value ends the attempt without a move.
 */
#include "window_manager/virtual_desktop.h"
#include "x11/xcb_properties.h"

#include <QWidget>

#include <cstdlib>
#include <optional>

namespace window_manager {
namespace {

// The window-manager hints' number for a window on every desktop.
constexpr uint32_t everyDesktop = 0xFFFFFFFF;
constexpr uint32_t fromAnApplication = 1;

// Waits for the reply to a request already sent. A property that is not set comes back with
// another type and so yields nothing.
std::optional<uint32_t> cardinalReply(xcb_connection_t *connection, xcb_get_property_cookie_t cookie)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return std::nullopt;
    std::optional<uint32_t> value;
    if (reply->format == 32 && reply->type == XCB_ATOM_CARDINAL && xcb_get_property_value_length(reply) == 4)
        value = *static_cast<const uint32_t *>(xcb_get_property_value(reply));
    // The reply is the caller's to free; the number has been copied out by now.
    std::free(reply);
    return value;
}

} // namespace

// Asked only at the alert and at a way back from the tray, never at a tick.
void bringToDesktopInUse(QWidget *window)
{
    xcb_connection_t *connection = xcb::connection();
    // Unlike winId(), internalWinId() does not create a native window just to ask about it.
    if (!connection || !window->internalWinId())
        return;
    const xcb_atom_t inUse = xcb::internAtom(connection, "_NET_CURRENT_DESKTOP");
    const xcb_atom_t onDesktop = xcb::internAtom(connection, "_NET_WM_DESKTOP");
    if (inUse == XCB_ATOM_NONE || onDesktop == XCB_ATOM_NONE)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    // Both requests go out before either reply is awaited, which saves a round trip.
    const auto inUseCookie = xcb_get_property(connection, 0, screen->root, inUse, XCB_ATOM_CARDINAL, 0, 1);
    const auto onDesktopCookie = xcb_get_property(connection, 0, id, onDesktop, XCB_ATOM_CARDINAL, 0, 1);
    const std::optional<uint32_t> desktopInUse = cardinalReply(connection, inUseCookie);
    const std::optional<uint32_t> windowDesktop = cardinalReply(connection, onDesktopCookie);
    if (!desktopInUse || !windowDesktop || *windowDesktop == *desktopInUse || *windowDesktop == everyDesktop)
        return;
    // A mapped window's desktop is the window manager's to change, so it is asked by message. With
    // the window on 2 and 0 in use, the message carries 0.
    xcb::askWindowManager(connection, screen->root, id, onDesktop, {*desktopInUse, fromAnApplication});
    xcb_flush(connection);
}

} // namespace window_manager
