// Keeps every top-level window out of the strips that windows ask to keep free, the asking
// window's own strip included, the way mutter and KWin treat any window that is not a panel: a
// window that lies in a top (left) strip of its own _NET_WM_STRUT_PARTIAL is moved just below
// (right of) it. It prints "ready" once it watches, then "moved ID to X,Y" for each move, and runs
// until it is ended. Meant for a display without a window manager, where its moves take effect
// as they are asked.
#include "xcbclient.h"

#include <cstdio>

using namespace xcbclient;

namespace {

// Moves window out of its own strip, if it lies in one.
void keepOut(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t partial)
{
    const Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, partial, XCB_ATOM_CARDINAL, 0, 12),
        nullptr));
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) != 48)
        return;
    const auto *strut = static_cast<const uint32_t *>(xcb_get_property_value(property.get()));
    const Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    if (!geometry)
        return;
    int32_t x = geometry->x;
    int32_t y = geometry->y;
    const uint32_t left = strut[0];
    const uint32_t top = strut[2];
    if (top > 0 && y < int32_t(top))
        y = int32_t(top);
    else if (left > 0 && x < int32_t(left))
        x = int32_t(left);
    else
        return;
    const uint32_t place[] = {uint32_t(x), uint32_t(y)};
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    xcb_flush(connection);
    std::printf("moved 0x%x to %d,%d\n", window, x, y);
    std::fflush(stdout);
}

} // namespace

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 3;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t partial = atom(connection, "_NET_WM_STRUT_PARTIAL");
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &rootMask);
    // A round trip: the server has taken the mask before "ready" goes out.
    roundTrip(connection);
    std::printf("ready\n");
    std::fflush(stdout);
    while (const Reply<xcb_generic_event_t> event {xcb_wait_for_event(connection)}) {
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto *mapped = reinterpret_cast<const xcb_map_notify_event_t *>(event.get());
            if (mapped->event != screen->root || mapped->override_redirect)
                break;
            const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            xcb_change_window_attributes(connection, mapped->window, XCB_CW_EVENT_MASK, &mask);
            keepOut(connection, mapped->window, partial);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto *changed
                = reinterpret_cast<const xcb_property_notify_event_t *>(event.get());
            if (changed->atom == partial && changed->state == XCB_PROPERTY_NEW_VALUE)
                keepOut(connection, changed->window, partial);
            break;
        }
        default:
            break;
        }
    }
    xcb_disconnect(connection);
    return 0;
}
