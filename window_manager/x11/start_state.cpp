#include "window_manager/start_state.h"
#include "x11/xcb_properties.h"

#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace window_manager {
namespace {

// WM_HINTS: nine 32-bit fields, the flags first and the start state third.
constexpr int hintsFields = 9;
constexpr int flagsField = 0;
constexpr int startStateField = 2;
constexpr uint32_t startStateGiven = 1u << 1;
constexpr uint32_t normalState = 1;
constexpr uint32_t iconicState = 3;

// Writes the start state into the window's WM_HINTS, which Qt has set
// since the window was made; the other hints stay as Qt set them.
void setStartState(QWidget *window, uint32_t state)
{
    xcb_connection_t *connection = xcb::connection();
    if (!connection || !window->internalWinId())
        return;
    const auto id = static_cast<xcb_window_t>(window->internalWinId());
    const auto cookie = xcb_get_property(connection, 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, hintsFields);
    xcb_get_property_reply_t *reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply)
        return;
    std::array<uint32_t, hintsFields> hints{};
    const bool whole = reply->format == 32 && reply->type == XCB_ATOM_WM_HINTS
        && xcb_get_property_value_length(reply) == int(sizeof(hints));
    if (whole)
        std::copy_n(static_cast<const uint32_t *>(xcb_get_property_value(reply)), hintsFields, hints.begin());
    std::free(reply);
    if (!whole || ((hints[flagsField] & startStateGiven) && hints[startStateField] == state))
        return;
    hints[flagsField] |= startStateGiven;
    hints[startStateField] = state;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32,
                        hintsFields, hints.data());
    xcb_flush(connection);
}

} // namespace

void startNormal(QWidget *window)
{
    setStartState(window, normalState);
}

void startMinimised(QWidget *window)
{
    setStartState(window, iconicState);
}

} // namespace window_manager
