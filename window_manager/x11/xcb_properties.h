#pragma once

#include <xcb/xcb.h>

#include <vector>

// The few X11 round trips the window's own X11 pieces share.
namespace window_manager::xcb {

// The program's X connection, or null where its windows are no X windows:
// other platforms may answer for X11 too (offscreen does, with no
// connection).
xcb_connection_t *connection();

// XCB_ATOM_NONE when the server cannot answer.
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);

// The atoms a window's ATOM-typed property lists; empty when it has none.
std::vector<xcb_atom_t> atomList(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property);

// Sends a 32-bit client message about a window to the window manager, as
// the window-manager hints ask clients to do.
void askWindowManager(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                      const std::vector<uint32_t> &data);

} // namespace window_manager::xcb
