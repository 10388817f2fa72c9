// What the small X programs of the end-to-end tests share: xcb's replies freed with their owner,
// atoms by name, and a round trip to the server.
#pragma once

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace xcbclient {

struct FreeDeleter
{
    void operator()(void *p) const { std::free(p); }
};
template<class T> using Reply = std::unique_ptr<T, FreeDeleter>;

inline xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Returns once the server has carried out every request sent before.
inline void roundTrip(xcb_connection_t *connection)
{
    const Reply<xcb_get_input_focus_reply_t> reply(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace xcbclient
