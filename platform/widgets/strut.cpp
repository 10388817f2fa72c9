#include "platform/widgets/strut.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace platform {

namespace {

xcb_atom_t internAtom(xcb_connection_t *connection, std::string_view name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection,
            xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.data()),
            nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

} // namespace

void setStrut(QWidget *window, const std::optional<Strut> &strut)
{
    // Under Wayland there is no X11 connection; the offscreen platform answers as X11 without one.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const xcb_atom_t partial = internAtom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = internAtom(connection, "_NET_WM_STRUT");
    if (partial == XCB_ATOM_NONE || whole == XCB_ATOM_NONE)
        return;
    const auto id = static_cast<xcb_window_t>(window->winId());
    if (!strut) {
        xcb_delete_property(connection, id, partial);
        xcb_delete_property(connection, id, whole);
        xcb_flush(connection);
        return;
    }
    // X11 counts in device pixels; Qt's scaling, where there is any, is one factor throughout.
    const qreal ratio = window->windowHandle() ? window->windowHandle()->devicePixelRatio() : 1.0;
    const auto device = [ratio](int logical) {
        return static_cast<uint32_t>(std::lround(std::max(logical, 0) * ratio));
    };
    // An end is the last pixel of the span: it lies ratio - 1 device pixels further.
    const auto deviceEnd = [ratio](int logical) {
        return static_cast<uint32_t>(std::lround((std::max(logical, 0) + 1) * ratio) - 1);
    };
    const std::array<uint32_t, 12> values {
        device(strut->left),        device(strut->right),        device(strut->top),
        device(strut->bottom),      device(strut->leftStartY),   deviceEnd(strut->leftEndY),
        device(strut->rightStartY), deviceEnd(strut->rightEndY), device(strut->topStartX),
        deviceEnd(strut->topEndX),  device(strut->bottomStartX), deviceEnd(strut->bottomEndX)};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, partial, XCB_ATOM_CARDINAL, 32,
                        static_cast<uint32_t>(values.size()), values.data());
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, whole, XCB_ATOM_CARDINAL, 32, 4,
                        values.data());
    xcb_flush(connection);
}

} // namespace platform
