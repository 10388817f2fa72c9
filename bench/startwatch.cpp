// startwatch [--title T] [--size WxH] [--gone T] [--settle-ms N] [--timeout-ms N]
//            [--count-windows] -- PROGRAM [ARGUMENT...]
//
// Starts PROGRAM on the X display of $DISPLAY and waits until a top-level window that matches is
// mapped (of that title and of that size, each when given) while no window titled as --gone is
// mapped (a splash or welcome window that must have closed). Under a window manager that puts
// each window in a frame of its own, the frame's mapping counts, with the window inside it. Prints,
// on one line,
//   map_ms=<milliseconds from the start to then> hwm_kb=<peak resident KiB>
// The peak memory is read once the program has had N milliseconds (default 500) to settle; then
// the program and its process group are ended. A title matches a window name that equals it or
// starts with it followed by a space. Exits 1 when the state is not reached within the timeout
// (default 30 seconds). With --count-windows the line ends with windows=<N>: how many top-level
// windows were mapped until then, the one waited for included (with no window manager, the number
// of the program's own map requests so far).
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long peakResidentKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

bool hasSize(xcb_connection_t *c, xcb_window_t window, int width, int height)
{
    if (width <= 0)
        return true;
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    const bool match = g && g->width == width && g->height == height;
    std::free(g);
    return match;
}

std::string windowName(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    std::string name;
    if (reply) {
        name.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                    std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    return name;
}

bool titleMatches(const std::string &name, const std::string &title)
{
    return name == title
        || (name.size() > title.size() && name.compare(0, title.size(), title) == 0
            && name[title.size()] == ' ');
}

bool isMapped(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *a
        = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool mapped = a && a->map_state != XCB_MAP_STATE_UNMAPPED;
    std::free(a);
    return mapped;
}

// Whether the window, or a mapped window inside it at most a few levels down (a window manager's
// frame holds the program's window), passes the test.
template<typename Test>
bool holds(xcb_connection_t *c, xcb_window_t window, const Test &test, int depth = 3)
{
    if (test(window))
        return true;
    if (depth == 0)
        return false;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    bool found = false;
    for (int i = 0; !found && i < xcb_query_tree_children_length(tree); ++i)
        found = isMapped(c, children[i]) && holds(c, children[i], test, depth - 1);
    std::free(tree);
    return found;
}

} // namespace

int main(int argc, char **argv)
{
    std::string title, gone;
    int width = 0, height = 0, settleMs = 500, timeoutMs = 30000, first = 1;
    bool countWindows = false;
    for (; first < argc; ++first) {
        const bool hasValue = first + 1 < argc;
        if (!std::strcmp(argv[first], "--title") && hasValue)
            title = argv[++first];
        else if (!std::strcmp(argv[first], "--size") && hasValue)
            std::sscanf(argv[++first], "%dx%d", &width, &height);
        else if (!std::strcmp(argv[first], "--gone") && hasValue)
            gone = argv[++first];
        else if (!std::strcmp(argv[first], "--settle-ms") && hasValue)
            settleMs = std::atoi(argv[++first]);
        else if (!std::strcmp(argv[first], "--timeout-ms") && hasValue)
            timeoutMs = std::atoi(argv[++first]);
        else if (!std::strcmp(argv[first], "--count-windows"))
            countWindows = true;
        else if (!std::strcmp(argv[first], "--")) {
            ++first;
            break;
        }
    }
    if (first >= argc) {
        std::fputs("usage: startwatch [--title T] [--size WxH] [--gone T] [--settle-ms N] "
                   "[--timeout-ms N] [--count-windows] -- PROGRAM [ARG...]\n",
                   stderr);
        return 2;
    }

    int screenNumber = 0;
    xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fputs("startwatch: cannot open the display\n", stderr);
        return 2;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    const xcb_window_t root = it.data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so that the selection is in force before the program starts.
    if (xcb_generic_error_t *e = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::free(e);
        std::fputs("startwatch: cannot watch the screen\n", stderr);
        return 2;
    }

    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        // This program's output is its one line of figures; what the program says goes aside.
        dup2(2, 1);
        execvp(argv[first], argv + first);
        _exit(127);
    }
    setpgid(pid, pid);

    std::set<xcb_window_t> goneMapped;
    bool mapped = false;
    int windowsMapped = 0;
    double reachedMs = -1;
    const Clock::time_point deadline = start + std::chrono::milliseconds(timeoutMs);
    pollfd fd {xcb_get_file_descriptor(c), POLLIN, 0};
    while (reachedMs < 0 && Clock::now() < deadline) {
        xcb_generic_event_t *event;
        while (reachedMs < 0 && (event = xcb_poll_for_event(c))) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const xcb_window_t window
                    = reinterpret_cast<xcb_map_notify_event_t *>(event)->window;
                ++windowsMapped;
                if (!gone.empty() && holds(c, window, [&](xcb_window_t w) {
                        return titleMatches(windowName(c, w), gone);
                    }))
                    goneMapped.insert(window);
                if (holds(c, window, [&](xcb_window_t w) {
                        return (title.empty() || titleMatches(windowName(c, w), title))
                            && hasSize(c, w, width, height);
                    }))
                    mapped = true;
            } else if (type == XCB_UNMAP_NOTIFY) {
                goneMapped.erase(reinterpret_cast<xcb_unmap_notify_event_t *>(event)->window);
            } else if (type == XCB_DESTROY_NOTIFY) {
                goneMapped.erase(reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window);
            }
            std::free(event);
            if (mapped && goneMapped.empty())
                reachedMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        if (reachedMs < 0)
            poll(&fd, 1, 20);
    }

    long hwm = -1;
    if (reachedMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        hwm = peakResidentKb(pid);
    }
    kill(-pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    xcb_disconnect(c);
    if (reachedMs < 0) {
        std::fputs("startwatch: the window did not come up\n", stderr);
        return 1;
    }
    if (countWindows)
        std::printf("map_ms=%.1f hwm_kb=%ld windows=%d\n", reachedMs, hwm, windowsMapped);
    else
        std::printf("map_ms=%.1f hwm_kb=%ld\n", reachedMs, hwm);
    return 0;
}
