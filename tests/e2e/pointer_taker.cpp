// Another program that takes the pointer and the input focus, as a desktop's menu or another
// program's pop-up does: it maps a small window of its own (placed without a window manager) at
// the X and Y given, gives it the input focus and grabs the pointer for it. It prints one line,
// "focus <ok|refused> pointer <grabbed|refused>", then holds on to both until it is ended.
#include "xcbclient.h"

#include <cstdio>
#include <cstdlib>

using namespace xcbclient;

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 3;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t window = xcb_generate_id(connection);
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root,
                      int16_t(std::atoi(argv[1])), int16_t(std::atoi(argv[2])), 40, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection, window);
    // A round trip: the window is viewable before the focus is given to it.
    roundTrip(connection);
    const Reply<xcb_generic_error_t> focusError(
        xcb_request_check(connection,
                          xcb_set_input_focus_checked(connection, XCB_INPUT_FOCUS_POINTER_ROOT,
                                                      window, XCB_CURRENT_TIME)));
    const Reply<xcb_grab_pointer_reply_t> grab(xcb_grab_pointer_reply(
        connection,
        xcb_grab_pointer(
            connection, 0, window, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
        nullptr));
    std::printf("focus %s pointer %s\n", focusError ? "refused" : "ok",
                grab && grab->status == XCB_GRAB_STATUS_SUCCESS ? "grabbed" : "refused");
    std::fflush(stdout);
    while (Reply<xcb_generic_event_t>(xcb_wait_for_event(connection)))
        ;
    xcb_disconnect(connection);
    return 0;
}
