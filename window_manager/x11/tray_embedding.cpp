#include "window_manager/tray_embedding.h"

#include "x11/xcb_properties.h"

#include <cstdlib>
#include <memory>

namespace window_manager {
namespace {

template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

} // namespace

// The tray reparents the icon's window into its own and maps it (or asks
// Qt to, by its embedding notice); until then the window waits unmapped on
// the root window.
bool embeddedInTray(WId iconWindow)
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection)
        return true;
    const auto window = static_cast<xcb_window_t>(iconWindow);
    const auto treeCookie = xcb_query_tree(connection, window);
    const auto attributesCookie = xcb_get_window_attributes(connection, window);
    const ReplyPointer<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection, treeCookie, nullptr), &std::free);
    const ReplyPointer<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, attributesCookie, nullptr), &std::free);
    return tree && attributes && tree->parent != tree->root && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
}

} // namespace window_manager
