#include "platform/shell.h"

#include "platform/base/testreset.h"
#include "platform/settings/atomicfile.h"
#include "platform/settings/paths.h"
#include "platform/widgets/x11.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QInputEvent>
#include <QSet>
#include <QStringList>
#include <QSysInfo>
#include <QTimer>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace platform {

std::function<bool(const QString &file, const QString &directory)> shellExecuteHook;
const TestReset shellExecuteHookReset(shellExecuteHook);

namespace {

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// Paths go to the kernel as the bytes they stand for (paths.h), never through QFile's lossy
// conversion.
bool isRunnable(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode)
        && ::access(path.constData(), X_OK) == 0;
}

bool isFolder(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The paths of the entries of `folder` called `name` regardless of letter case that satisfy
// `accept`, best first.
QStringList matchEntries(const QString &folder, const QString &name,
                         bool (*accept)(const QByteArray &))
{
    QStringList matches;
    for (const QByteArray &entry : files::entriesMatching(pathBytes(folder), name, accept))
        matches.append(childPath(folder, pathText(entry)));
    return matches;
}

// The folder part of a path.
QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.first(slash);
}

// Runs in the forked children, where only async-signal-safe calls are allowed: reports errno on
// the status pipe and leaves.
[[noreturn]] void failChild(int statusFd)
{
    const int error = errno;
    files::writeAll(statusFd, QByteArrayView(reinterpret_cast<const char *>(&error), sizeof error));
    _exit(127);
}

} // namespace

// The first child makes a new session and forks the program's process, then exits at once and
// is reaped here; the program is left to init. A pipe closed on exec tells whether the exec
// happened.
bool startDetached(const QString &program, const QStringList &arguments, const QString &folder,
                   const QByteArray &startupId)
{
    const QByteArray programPath = pathBytes(program);
    const QByteArray folderPath = pathBytes(folder);
    // Everything the child needs is prepared here: after fork() it may not allocate.
    QList<QByteArray> argumentBytes {programPath};
    for (const QString &argument : arguments)
        argumentBytes.append(pathBytes(argument)); // UTF-8, and a path's own bytes
    std::vector<char *> argv;
    for (QByteArray &argument : argumentBytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    // Our own environment, but for the startup ID: one we were started with is not the program's.
    constexpr std::string_view startupName = "DESKTOP_STARTUP_ID=";
    QByteArray startupVariable = QByteArray(startupName.data(), startupName.size()) + startupId;
    std::vector<char *> environment;
    if (!startupId.isEmpty()) {
        for (char **entry = environ; *entry; ++entry) {
            if (std::strncmp(*entry, startupName.data(), startupName.size()) != 0)
                environment.push_back(*entry);
        }
        environment.push_back(startupVariable.data());
        environment.push_back(nullptr);
    }

    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child < 0) {
        ::close(status[0]);
        ::close(status[1]);
        return false;
    }
    if (child == 0) {
        ::close(status[0]);
        if (::setsid() < 0)
            failChild(status[1]);
        const pid_t program_pid = ::fork();
        if (program_pid < 0)
            failChild(status[1]);
        if (program_pid > 0)
            _exit(0);
        // The program starts with a clean signal state, whatever this process had set up.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &fallback, nullptr);
        sigaction(SIGCHLD, &fallback, nullptr);
        // Nothing of ours but the standard streams reaches the program.
        ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
        if (::chdir(folderPath.constData()) != 0)
            failChild(status[1]);
        ::execve(programPath.constData(), argv.data(),
                 environment.empty() ? environ : environment.data());
        failChild(status[1]);
    }

    ::close(status[1]);
    int childStatus = 0;
    while (::waitpid(child, &childStatus, 0) < 0 && errno == EINTR) { }
    int error = 0;
    ssize_t n;
    do {
        n = ::read(status[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(status[0]);
    return n == 0 && WIFEXITED(childStatus) && WEXITSTATUS(childStatus) == 0;
}

namespace {

// The folder path names as a native path split into its parts, with the folder to start from.
struct SplitPath
{
    QString start;
    QStringList parts;
};

std::optional<SplitPath> splitInstallPath(const QString &directory)
{
    QString path = directory;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A drive letter names the one file system there is: the root.
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()
        && path.at(0).unicode() < 128) {
        path = QLatin1Char('/') + path.mid(2);
    }
    if (path.isEmpty())
        return std::nullopt;
    return SplitPath {path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : currentFolder(),
                      path.split(QLatin1Char('/'), Qt::SkipEmptyParts)};
}

// Visits every folder that parts[index...] can name from folder, best match first, until visit
// returns true; returns whether it did. Two folders may differ only by case, and only one of
// them may hold what is looked for, so every match is tried.
bool visitFolders(const QString &folder, const QStringList &parts, qsizetype index,
                  const std::function<bool(const QString &)> &visit)
{
    if (index == parts.size())
        return visit(QDir::cleanPath(folder));
    const QString &part = parts.at(index);
    if (part == QLatin1String("."))
        return visitFolders(folder, parts, index + 1, visit);
    if (part == QLatin1String(".."))
        return visitFolders(folderOf(folder), parts, index + 1, visit);
    for (const QString &next : matchEntries(folder, part, isFolder)) {
        if (visitFolders(next, parts, index + 1, visit))
            return true;
    }
    return false;
}

} // namespace

QString shellResolveDirectory(const QString &directory)
{
    const std::optional<SplitPath> path = splitInstallPath(directory);
    QString found;
    if (path) {
        visitFolders(path->start, path->parts, 0, [&](const QString &folder) {
            found = folder;
            return true;
        });
    }
    return found;
}

QString shellFindProgram(const QString &file, const QString &directory)
{
    if (file.isEmpty() || file == QLatin1String(".") || file == QLatin1String("..")
        || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\'))) {
        return {};
    }
    const std::optional<SplitPath> path = splitInstallPath(directory);
    if (!path)
        return {};

    QStringList names {file};
    const QLatin1String exe(".exe");
    if (file.size() > exe.size() && file.endsWith(exe, Qt::CaseInsensitive))
        names.append(file.chopped(exe.size()));
    QString program;
    visitFolders(path->start, path->parts, 0, [&](const QString &folder) {
        for (const QString &name : names) {
            const QStringList found = matchEntries(folder, name, isRunnable);
            if (!found.isEmpty()) {
                program = found.first();
                return true;
            }
        }
        return false;
    });
    return program;
}

namespace {

// The X server time of the user's last click or key press in this program, 0 before the first:
// on X11 an input event's timestamp is the server's time of that input.
unsigned long lastUserTime = 0;

class UserTimeWatcher : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // A key event may come without its time (see KeyTimeWatcher).
            if (const auto time = static_cast<QInputEvent *>(event)->timestamp(); time != 0)
                lastUserTime = time;
            break;
        default:
            break;
        }
        return false;
    }
};

// The time of each key the X server sends, taken before Qt makes a key event of it. While a screen
// reader listens, Qt's accessibility bridge holds every key back for it and then delivers a copy
// without the time; a start that a key asks for (Return on a product button) still carries the
// time of that key, as one a click asks for carries the click's.
class KeyTimeWatcher : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
            lastUserTime = reinterpret_cast<const xcb_key_press_event_t *>(event)->time;
        return false;
    }
};

// The display the feedback goes to: Qt's own connection, and the root window of the screen it
// uses (the one DISPLAY names).
struct Desktop
{
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = XCB_WINDOW_NONE;
    int screen = 0;
};

std::optional<Desktop> x11Desktop()
{
    xcb_connection_t *connection = x11::connection();
    if (!connection)
        return std::nullopt;
    Desktop desktop;
    desktop.connection = connection;
    char *host = nullptr;
    int display = 0;
    if (xcb_parse_display(nullptr, &host, &display, &desktop.screen) == 0)
        desktop.screen = 0;
    std::free(host);
    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int index = 0; roots.rem > 0; xcb_screen_next(&roots), ++index) {
        if (index == desktop.screen || desktop.root == XCB_WINDOW_NONE)
            desktop.root = roots.data->root;
    }
    if (desktop.root == XCB_WINDOW_NONE)
        return std::nullopt;
    return desktop;
}

using x11::internAtom;

// Sends one startup message to the root window, in pieces of 20 bytes as the protocol has them,
// from a window of our own that serves no other purpose, so that receivers never mix its pieces
// with another sender's.
void sendStartupMessage(const Desktop &desktop, const QByteArray &message)
{
    static xcb_connection_t *windowConnection = nullptr;
    static xcb_window_t window = XCB_WINDOW_NONE;
    if (windowConnection != desktop.connection) {
        window = xcb_generate_id(desktop.connection);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(desktop.connection, 0, window, desktop.root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        windowConnection = desktop.connection;
    }
    const xcb_atom_t begin = internAtom(desktop.connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = internAtom(desktop.connection, "_NET_STARTUP_INFO");
    if (begin == XCB_ATOM_NONE || more == XCB_ATOM_NONE)
        return;
    const QByteArray bytes = message + '\0';
    for (qsizetype at = 0; at < bytes.size(); at += 20) {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = window;
        event.type = at == 0 ? begin : more;
        std::memcpy(event.data.data8, bytes.constData() + at,
                    static_cast<size_t>(std::min<qsizetype>(20, bytes.size() - at)));
        xcb_send_event(desktop.connection, 0, desktop.root, XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char *>(&event));
    }
    xcb_flush(desktop.connection);
}

// A value as the protocol quotes it: in double quotes, with " and \ escaped.
QByteArray quoted(QByteArray bytes)
{
    bytes.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + bytes + '"';
}

// The starts whose feedback has not been ended by us yet.
QSet<QByteArray> pendingFeedback;

void endLaunchFeedback(const QByteArray &id)
{
    if (pendingFeedback.remove(id))
        endStartupFeedback(id);
}

// Tells the desktop that program starts; the ID the program is to get, or nothing without X11.
QByteArray beginLaunchFeedback(const QString &program, const LaunchFeedback &feedback)
{
    const std::optional<Desktop> desktop = x11Desktop();
    if (!desktop)
        return {};
    static unsigned sequence = 0;
    static bool endsWithUs = false;
    if (!endsWithUs) {
        // Whatever has not ended by then ends with this program.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
            for (const QByteArray &id : QSet<QByteArray>(pendingFeedback))
                endLaunchFeedback(id);
        });
        endsWithUs = true;
    }
    QByteArray id = QCoreApplication::applicationName().toUtf8() + '-'
        + QByteArray::number(QCoreApplication::applicationPid()) + '-'
        + QByteArray::number(++sequence) + '-' + QSysInfo::machineHostName().toUtf8();
    id.replace(' ', '_').replace('"', '_').replace('\\', '_');
    if (lastUserTime != 0)
        id += "_TIME" + QByteArray::number(qulonglong(lastUserTime));
    sendStartupMessage(*desktop,
                       "new: ID=" + quoted(id) + " NAME=" + quoted(feedback.name.toUtf8()) + " BIN="
                           + quoted(program.toUtf8()) + " ICON=" + quoted(feedback.icon.toUtf8())
                           + " DESCRIPTION=" + quoted(feedback.description.toUtf8())
                           + " SCREEN=" + QByteArray::number(desktop->screen));
    pendingFeedback.insert(id);
    return id;
}

bool execute(const QString &file, const QString &directory, const LaunchFeedback *feedback)
{
    if (shellExecuteHook)
        return shellExecuteHook(file, directory);
    const QString program = shellFindProgram(file, directory);
    if (program.isEmpty())
        return false;
    const QByteArray id = feedback
        ? beginLaunchFeedback(program.sliced(program.lastIndexOf(QLatin1Char('/')) + 1), *feedback)
        : QByteArray();
    const bool started = startDetached(program, {}, folderOf(program), id);
    if (!id.isEmpty()) {
        if (started)
            QTimer::singleShot(LaunchFeedbackTimeoutMs, qApp, [id] { endLaunchFeedback(id); });
        else
            endLaunchFeedback(id);
    }
    return started;
}

void watchUserTime()
{
    QCoreApplication::instance()->installEventFilter(
        new UserTimeWatcher(QCoreApplication::instance()));
    static KeyTimeWatcher keyTimes;
    QCoreApplication::instance()->installNativeEventFilter(&keyTimes);
}

} // namespace

void endStartupFeedback(const QByteArray &startupId)
{
    if (const std::optional<Desktop> desktop = x11Desktop())
        sendStartupMessage(*desktop, "remove: ID=" + quoted(startupId));
}

bool shellExecute(const QString &file, const QString &directory)
{
    return execute(file, directory, nullptr);
}

bool shellExecute(const QString &file, const QString &directory, const LaunchFeedback &feedback)
{
    return execute(file, directory, &feedback);
}

// Every program that starts others watches its input from the start: the click that asks for a
// start has been handled by the time the start is asked for.
Q_COREAPP_STARTUP_FUNCTION(watchUserTime)

} // namespace platform
