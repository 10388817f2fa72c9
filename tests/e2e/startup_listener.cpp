// Listens on the root window for the desktop's startup notification messages, as a desktop
// does, and prints each whole message on a line of its own as it arrives. It prints "ready" once
// it listens, and runs until it is ended.
#include "xcbclient.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace xcbclient;

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 3;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    // A round trip: the server has taken the mask before "ready" goes out.
    roundTrip(connection);
    std::printf("ready\n");
    std::fflush(stdout);
    // Messages in progress, by the window that sends them.
    std::map<xcb_window_t, std::string> partial;
    while (const Reply<xcb_generic_event_t> event {xcb_wait_for_event(connection)}) {
        if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            continue;
        const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event.get());
        if (message->format != 8 || (message->type != begin && message->type != more))
            continue;
        if (message->type == begin)
            partial[message->window].clear();
        else if (!partial.count(message->window))
            continue;
        std::string &text = partial[message->window];
        const char *bytes = reinterpret_cast<const char *>(message->data.data8);
        const size_t length = strnlen(bytes, 20);
        text.append(bytes, length);
        if (length < 20) {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
            partial.erase(message->window);
        }
    }
    xcb_disconnect(connection);
    return 0;
}
