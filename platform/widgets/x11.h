#pragma once

#include <xcb/xcb.h>

#include <string_view>

// X11 through the connection Qt opened, for what a window manager or desktop is told that Qt has
// no setting for (task bar entries, struts, activation, startup notification).
namespace platform::x11 {

// Qt's X11 connection, or null where there is none: under Wayland, on the offscreen platform
// (which answers as X11 without one), and before the application object exists.
xcb_connection_t *connection();

// The atom called name, or XCB_ATOM_NONE when the server gives none.
xcb_atom_t internAtom(xcb_connection_t *connection, std::string_view name);

} // namespace platform::x11
