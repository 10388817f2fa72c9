#include "platform/activation.h"

#include "platform/base/testreset.h"
#include "platform/shell.h"
#include "platform/widgets/x11.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace platform {

std::function<void()> activatePreviousHook;
const TestReset activatePreviousHookReset(activatePreviousHook);

namespace {

template<class T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

using x11::connection;
using x11::internAtom;

xcb_window_t rootWindow(xcb_connection_t *c)
{
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    return screen ? screen->root : xcb_window_t(XCB_WINDOW_NONE);
}

bool isOwnWindow(xcb_window_t window)
{
    for (const QWindow *own : QGuiApplication::allWindows()) {
        if (own->handle() && static_cast<xcb_window_t>(own->winId()) == window)
            return true;
    }
    return false;
}

xcb_window_t activeWindow(xcb_connection_t *c)
{
    const XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, rootWindow(c),
                                                internAtom(c, "_NET_ACTIVE_WINDOW"),
                                                XCB_ATOM_WINDOW, 0, 1),
                               nullptr),
        &std::free);
    if (!reply || xcb_get_property_value_length(reply.get()) < 4)
        return XCB_WINDOW_NONE;
    xcb_window_t window = XCB_WINDOW_NONE;
    std::memcpy(&window, xcb_get_property_value(reply.get()), sizeof window);
    return window;
}

// Whether a window manager may give the window the focus: ICCCM says a window takes it unless its
// WM_HINTS say it takes no input and it does not ask for WM_TAKE_FOCUS either (a clock, a
// monitor). Window managers refuse to activate such a window; it is active only when a program
// gave it the input focus directly.
bool windowManagerMayFocus(xcb_connection_t *c, xcb_window_t window)
{
    const XcbReply<xcb_get_property_reply_t> hints(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 2), nullptr),
        &std::free);
    // Flags, then the input field, which counts only with the input flag.
    constexpr uint32_t InputHint = 1;
    uint32_t fields[2] = {0, 0};
    if (!hints || xcb_get_property_value_length(hints.get()) < int(sizeof fields))
        return true;
    std::memcpy(fields, xcb_get_property_value(hints.get()), sizeof fields);
    if (!(fields[0] & InputHint) || fields[1] != 0)
        return true;
    const XcbReply<xcb_get_property_reply_t> protocols(
        xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, internAtom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM, 0, 32),
            nullptr),
        &std::free);
    if (!protocols)
        return false;
    const auto *atoms = static_cast<const xcb_atom_t *>(xcb_get_property_value(protocols.get()));
    const auto count = xcb_get_property_value_length(protocols.get()) / int(sizeof(xcb_atom_t));
    return std::find(atoms, atoms + count, internAtom(c, "WM_TAKE_FOCUS")) != atoms + count;
}

// The window of another program that was active last; none before one was seen.
xcb_window_t s_previous = XCB_WINDOW_NONE;
xcb_atom_t s_activeAtom = XCB_ATOM_NONE;

void notePrevious(xcb_connection_t *c)
{
    const xcb_window_t window = activeWindow(c);
    if (window != XCB_WINDOW_NONE && !isOwnWindow(window))
        s_previous = window;
}

// Hears the root window's active window change.
class ActiveWindowFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        if (change->atom == s_activeAtom && s_activeAtom != XCB_ATOM_NONE)
            if (xcb_connection_t *c = connection())
                notePrevious(c);
        return false;
    }
};

void sendActiveWindow(xcb_connection_t *c, xcb_window_t window, uint32_t source, uint32_t timestamp,
                      xcb_window_t current)
{
    xcb_client_message_event_t event {};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = internAtom(c, "_NET_ACTIVE_WINDOW");
    event.data.data32[0] = source;
    event.data.data32[1] = timestamp;
    event.data.data32[2] = current;
    xcb_send_event(c, 0, rootWindow(c),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

// The time of the user action that made a start, from its identity ("..._TIME<n>"); 0 for none.
uint32_t startupTime(const QByteArray &startupId)
{
    const qsizetype at = startupId.lastIndexOf("_TIME");
    if (at < 0)
        return 0;
    bool ok = false;
    const qulonglong time = startupId.mid(at + 5).toULongLong(&ok);
    return ok && time <= 0xffffffffULL ? uint32_t(time) : 0;
}

} // namespace

void followActiveWindows()
{
    xcb_connection_t *c = connection();
    if (!c)
        return;
    s_activeAtom = internAtom(c, "_NET_ACTIVE_WINDOW");
    // The root window's property changes, on top of whatever Qt listens for there.
    const xcb_window_t root = rootWindow(c);
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr),
        &std::free);
    const uint32_t mask
        = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    notePrevious(c);
    static ActiveWindowFilter filter;
    static bool installed = false;
    if (!installed)
        qGuiApp->installNativeEventFilter(&filter);
    installed = true;
}

void activatePrevious(QWidget *window)
{
    if (activatePreviousHook) {
        activatePreviousHook();
        return;
    }
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const XcbReply<xcb_get_window_attributes_reply_t> alive(
        s_previous == XCB_WINDOW_NONE
            ? nullptr
            : xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, s_previous), nullptr),
        &std::free);
    if (alive && activeWindow(c) != XCB_WINDOW_NONE) {
        if (windowManagerMayFocus(c, s_previous)) {
            // As a pager asks: window managers honour it whatever the window's own last input.
            sendActiveWindow(c, s_previous, 2, XCB_CURRENT_TIME,
                             static_cast<xcb_window_t>(window->winId()));
        } else {
            // The window manager would refuse: the window gets the focus back the way it had
            // it, and the window manager follows the focus.
            xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, s_previous, XCB_CURRENT_TIME);
        }
    } else {
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                            XCB_CURRENT_TIME);
    }
    xcb_flush(c);
}

void activateForStartup(QWidget *window, const QByteArray &startupId)
{
    window->show();
    window->raise();
    xcb_connection_t *c = connection();
    const uint32_t time = startupTime(startupId);
    if (!c || startupId.isEmpty()) {
        window->activateWindow();
        return;
    }
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The start's identity and the time of the user action behind it, on the window: what
    // focus-stealing prevention weighs the request against.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, internAtom(c, "_NET_STARTUP_ID"),
                        internAtom(c, "UTF8_STRING"), 8, uint32_t(startupId.size()),
                        startupId.constData());
    if (time != 0) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, internAtom(c, "_NET_WM_USER_TIME"),
                            XCB_ATOM_CARDINAL, 32, 1, &time);
        sendActiveWindow(c, id, 1, time, XCB_WINDOW_NONE);
    } else {
        window->activateWindow();
    }
    endStartupFeedback(startupId);
    xcb_flush(c);
    // Without a window manager nobody answers the request: the focus is taken directly.
    if (activeWindow(c) == XCB_WINDOW_NONE)
        window->activateWindow();
}

} // namespace platform
