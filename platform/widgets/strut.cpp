/*
 * Writes the strut as two properties of the native X window through Qt's xcb connection, or
 * deletes both for nullopt. Logical pixels are turned into device pixels with the window's ratio.
 * Each path ends with a flush, which sends the requests at once.
 */
#include "platform/widgets/strut.h"

#include "platform/widgets/x11.h"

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

using x11::internAtom;

void setStrut(QWidget *window, const std::optional<Strut> &strut)
{
    xcb_connection_t *connection = x11::connection();
    // Without this check, winId() would create a native window.
    if (!connection || !window->testAttribute(Qt::WA_WState_Created))
        return;
    const xcb_atom_t partial = internAtom(connection, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = internAtom(connection, "_NET_WM_STRUT");
    // Without both atoms, the properties cannot be named, so nothing is sent.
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
    // Negative values count as 0.
    const auto device = [ratio](int logical) {
        return static_cast<uint32_t>(std::lround(std::max(logical, 0) * ratio));
    };
    // An end is the last pixel of the span: it lies ratio - 1 device pixels further.
    const auto deviceEnd = [ratio](int logical) {
        // An end of 99 becomes 199 at ratio 2 and 149 at ratio 1.5.
        return static_cast<uint32_t>(std::lround((std::max(logical, 0) + 1) * ratio) - 1);
    };
    const std::array<uint32_t, 12> values {
        device(strut->left),        device(strut->right),        device(strut->top),
        device(strut->bottom),      device(strut->leftStartY),   deviceEnd(strut->leftEndY),
        device(strut->rightStartY), deviceEnd(strut->rightEndY), device(strut->topStartX),
        deviceEnd(strut->topEndX),  device(strut->bottomStartX), deviceEnd(strut->bottomEndX)};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, partial, XCB_ATOM_CARDINAL, 32,
                        static_cast<uint32_t>(values.size()), values.data());
    // The older property takes only the first four values, the widths.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, whole, XCB_ATOM_CARDINAL, 32, 4,
                        values.data());
    xcb_flush(connection);
}

} // namespace platform
