/*
 * Finds Qt's xcb connection through its native interface, and interns atoms with a blocking round
 * trip to the server.
 */
#include "platform/widgets/x11.h"

#include <QGuiApplication>

#include <cstdlib>
#include <memory>

namespace platform::x11 {

xcb_connection_t *connection()
{
    const auto *x11
        = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t internAtom(xcb_connection_t *connection, std::string_view name)
{
    // xcb allocates the reply, and std::free releases it. only_if_exists is 0, so an unknown name
    // is created.
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace platform::x11
