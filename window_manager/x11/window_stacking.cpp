/*
 * Tells whether a question can be relied on to stay above its window, by finding out which window
 * manager runs. The root window leads to a check window, and the name on that window is compared
 * with the one exception. Without a connection or screen the answer is no; with a window manager
 * whose name cannot be read it is yes.
 */
#include "window_manager/window_stacking.h"
#include "x11/xcb_properties.h"

#include <cstdlib>
#include <cstring>

namespace window_manager {
namespace {

// The window the window manager names itself on, or none.
xcb_window_t windowManagerCheck(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t check = xcb::internAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    const auto cookie = xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    // A missing or malformed property leaves the result at none, which the caller takes as no
    // window manager running.
    if (reply->format == 32 && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) == 4)
        window = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return window;
}

bool windowManagerNamed(xcb_connection_t *connection, xcb_window_t check, const char *name)
{
    const xcb_atom_t nameAtom = xcb::internAtom(connection, "_NET_WM_NAME");
    const auto length = static_cast<uint32_t>(std::strlen(name));
    // The length is counted in four-byte units and leaves room beyond the name: 10 characters ask
    // for 10 / 4 + 2 = 4 units, or 16 bytes, so a longer name shows up as longer.
    const auto cookie = xcb_get_property(connection, 0, check, nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                         length / 4 + 2);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return false;
    // The property's bytes carry no terminator, so the lengths must agree before the bytes are
    // compared; a name that merely begins the same does not match.
    const bool named = reply->format == 8 && uint32_t(xcb_get_property_value_length(reply)) == length
        && std::memcmp(xcb_get_property_value(reply), name, length) == 0;
    std::free(reply);
    return named;
}

} // namespace

bool questionsStayAboveTheirWindow()
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection)
        return false;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return false;
    const xcb_window_t check = windowManagerCheck(connection, screen->root);
    // With no window manager the server stacks by map order, and the
    // question maps after its window.
    return check == XCB_WINDOW_NONE || !windowManagerNamed(connection, check, "wlroots wm");
}

} // namespace window_manager
