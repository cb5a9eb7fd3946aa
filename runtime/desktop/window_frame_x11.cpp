#include "runtime/desktop/window_frame.h"
#include "runtime/desktop/xcb_properties.h"

#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

// An X11 window manager adds its frame only when the window maps; asked with
// _NET_REQUEST_FRAME_EXTENTS it writes _NET_FRAME_EXTENTS on the window
// beforehand, so the window can map where it belongs instead of jumping there.
namespace runtime {
namespace {

bool windowManagerSupports(xcb_connection_t *connection, xcb_window_t root, xcb_atom_t feature)
{
    const auto supported = xcb::atomList(connection, root, xcb::internAtom(connection, "_NET_SUPPORTED"));
    return std::find(supported.begin(), supported.end(), feature) != supported.end();
}

// left, right, top, bottom, once the window manager has written them.
bool readFrameExtents(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t extents, QMargins &margins)
{
    const auto cookie = xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return false;
    const bool present = reply->format == 32 && reply->type == XCB_ATOM_CARDINAL
        && xcb_get_property_value_length(reply) == 4 * sizeof(uint32_t);
    if (present) {
        const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        margins = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
    }
    std::free(reply);
    return present;
}

} // namespace

QMarginsF expectedFrameMargins(QWidget *window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return {};
    // Created now, with the type and decorations the window manager reads.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = xcb::internAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = xcb::internAtom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || request == XCB_ATOM_NONE || !windowManagerSupports(connection, screen->root, request))
        return {};

    xcb::askWindowManager(connection, screen->root, id, request, {});
    xcb_flush(connection);
    // The window manager answers as soon as it reads the request; one that
    // never does costs the start a quarter of a second.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(250);
    QMargins margins;
    while (!readFrameExtents(connection, id, extents, margins)) {
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The window manager counts device pixels; the window is placed in Qt's.
    return QMarginsF(margins) / window->devicePixelRatioF();
}

} // namespace runtime
