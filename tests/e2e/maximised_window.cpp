// An ordinary window that asks the window manager to be maximised, as a user's maximised editor
// or terminal is: "maximised", 200 x 100, with _NET_WM_STATE_MAXIMIZED_VERT and _HORZ set before
// it maps. It stays until it is ended.
#include "xcbclient.h"

using namespace xcbclient;

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 3;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->white_pixel};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 300, 300, 200, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    const char name[] = "maximised";
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, sizeof name - 1, name);
    const xcb_atom_t states[] = {atom(connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                 atom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window,
                        atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32, 2, states);
    xcb_map_window(connection, window);
    xcb_flush(connection);
    while (Reply<xcb_generic_event_t>(xcb_wait_for_event(connection)))
        ;
    xcb_disconnect(connection);
    return 0;
}
