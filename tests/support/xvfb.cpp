/*
 * Runs X servers (Xvfb, or Xorg from a given configuration), an openbox window manager and
 * programs under test as child processes, and observes and drives the display by running X
 * command-line tools (xdotool, xwininfo, xprop, xwd) against it. Xvfb holds the display name that
 * every tool call and every child's environment uses, so it must be made and checked with
 * isRunning() before a WindowManager or XProgram is built from it. XProgram logs a program's
 * output to a file, finds its windows by process id, and on a failed test saves a screenshot and
 * the output's tail before killing its whole process group. All waiting is polling through
 * pollUntil.
 */
#include "xvfb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <iostream>
#include <sys/types.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

// Bound, in milliseconds, on each wait for a child to start or finish, and on the wait after
// killing one.
constexpr int ToolTimeoutMs = 10000;

// What runX reports: finished is false when the tool did not start, did not finish in time or
// crashed, and then exitCode stays -1 and output stays empty.
struct ToolResult
{
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs one X tool against the given display and waits for it; standard error is thrown away and
// only standard output is kept. A tool that hangs past the timeout is killed and reported as not
// finished.
ToolResult runX(const QString &display, const QString &tool, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    process.setProcessEnvironment(env);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(tool, arguments);
    ToolResult result;
    if (!process.waitForStarted(ToolTimeoutMs))
        return result;
    if (!process.waitForFinished(ToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(ToolTimeoutMs);
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.output = process.readAllStandardOutput();
    return result;
}

// The value after "label:" on one line of xwininfo's report.
QString field(const QString &report, const QString &label)
{
    // Anchored at a line start with leading blanks allowed, so the label "Width" matches "  Width:
    // 800" but not "Border width: 0"; the capture runs to the end of that line.
    const QRegularExpression re(QStringLiteral("^\\s*") + QRegularExpression::escape(label)
                                    + QStringLiteral(":\\s*(.*)$"),
                                QRegularExpression::MultilineOption);
    const auto match = re.match(report);
    // A missing label gives an empty string, which toInt() later turns into 0.
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

QString point(QPoint p, int coordinate)
{
    // Coordinate 0 picks x; any other value picks y.
    return QString::number(coordinate == 0 ? p.x() : p.y());
}

} // namespace

// The condition is tried before the deadline is checked, so it runs at least once even with a zero
// timeout; between tries the thread sleeps 10 ms without processing any events.
bool pollUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

namespace {

// Starts an X server that writes its display number on its standard output (-displayfd 1) once
// it accepts connections, so there is neither a guessed number nor a race to wait out. The
// display (":N"), or empty with why in error.
QString startServer(QProcess &server, const QString &program, const QStringList &arguments,
                    QString &error)
{
    server.setStandardErrorFile(QProcess::nullDevice());
    // Puts the server in its own process group, so a signal sent to the test's group does not
    // reach it.
    server.setChildProcessModifier([] { ::setpgid(0, 0); });
    server.start(program,
                 QStringList {QStringLiteral("-displayfd"), QStringLiteral("1")} + arguments);
    if (!server.waitForStarted(ToolTimeoutMs)) {
        error = program + QStringLiteral(" did not start: ") + server.errorString();
        return {};
    }
    QByteArray number;
    // Reads in 100 ms slices until a whole line has arrived or the server has stopped; the number
    // can come in pieces, so it accumulates.
    const bool reported = pollUntil(
        [&] {
            server.waitForReadyRead(100);
            number += server.readAllStandardOutput();
            return number.contains('\n') || server.state() != QProcess::Running;
        },
        15s);
    // A server that exits before writing a newline ends the poll early with reported true, so the
    // newline is checked again here.
    if (!reported || !number.contains('\n')) {
        error = program + QStringLiteral(" reported no display number");
        server.kill();
        server.waitForFinished(ToolTimeoutMs);
        return {};
    }
    // trimmed() drops the newline: output "7\n" gives the display ":7".
    return QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

} // namespace

// The screen spec is width, height and depth joined by x, e.g. "1024x768x24"; -noreset keeps the
// server from resetting when its last client leaves, and -nolisten tcp keeps it to local
// connections. On failure m_display stays empty and m_error says why.
Xvfb::Xvfb(QSize screen, int depth)
    : m_server(std::make_unique<QProcess>())
    , m_size(screen)
{
    // A black root window (-br) rather than the weave, so that a screen shot shows plainly what
    // the programs drew.
    m_display = startServer(
        *m_server, QStringLiteral("Xvfb"),
        {QStringLiteral("-screen"), QStringLiteral("0"),
         QStringLiteral("%1x%2x%3").arg(screen.width()).arg(screen.height()).arg(depth),
         QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset"),
         QStringLiteral("-br")},
        m_error);
}

Xvfb::Xvfb(const QString &xorgConfig, QSize desktop)
    : m_server(std::make_unique<QProcess>())
    , m_size(desktop)
{
    // A real Xorg server from the given configuration file; desktop is only recorded as the size,
    // and Xorg's log goes to /dev/null.
    m_display = startServer(*m_server, QStringLiteral("Xorg"),
                            {QStringLiteral("-config"), xorgConfig, QStringLiteral("-noreset"),
                             QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                             QStringLiteral("-novtswitch"), QStringLiteral("-sharevts"),
                             QStringLiteral("-logfile"), QStringLiteral("/dev/null")},
                            m_error);
}

Xvfb::~Xvfb()
{
    // Kills the server only if it is still up, then waits for it to end.
    if (m_server->state() != QProcess::NotRunning) {
        m_server->kill();
        m_server->waitForFinished(ToolTimeoutMs);
    }
}

// Starts openbox on the server's display with session management off, its output discarded and in
// its own process group. Construction blocks until openbox has claimed the screen, has exited or
// 15 s have passed; either of the latter two leaves m_error set.
WindowManager::WindowManager(const Xvfb &x)
    : m_process(std::make_unique<QProcess>())
{
    m_process->setProcessEnvironment(x.environment());
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_process->waitForStarted(ToolTimeoutMs)) {
        m_error = QStringLiteral("openbox did not start: ") + m_process->errorString();
        return;
    }
    // A window manager names itself on the root window once it manages the screen.
    const bool ready = pollUntil(
        [&] {
            const auto check
                = x.runTool(QStringLiteral("xprop"),
                            {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            // Stops early when openbox has exited, so a failing window manager does not cost the
            // full 15 s; the check after the poll tells the cases apart.
            return (check && check->contains("window id"))
                || m_process->state() != QProcess::Running;
        },
        15s);
    if (!ready || m_process->state() != QProcess::Running)
        m_error = QStringLiteral("openbox did not take the screen");
}

WindowManager::~WindowManager()
{
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(ToolTimeoutMs);
    }
}

bool WindowManager::isRunning() const
{
    // Needs both a clean start and a process still alive; a window manager that died later reports
    // false.
    return m_error.isEmpty() && m_process->state() == QProcess::Running;
}

bool Xvfb::isRunning() const
{
    // An empty display means startServer failed.
    return !m_display.isEmpty() && m_server->state() == QProcess::Running;
}

// The environment for children on this display: DISPLAY names it, Qt is told to use its xcb
// plugin, and WAYLAND_DISPLAY is removed so that nothing prefers a Wayland session over it.
QProcessEnvironment Xvfb::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// nullopt when the tool could not run, timed out, crashed or exited non-zero; otherwise its
// standard output.
std::optional<QByteArray> Xvfb::runTool(const QString &tool, const QStringList &arguments) const
{
    const ToolResult result = runX(m_display, tool, arguments);
    if (!result.finished || result.exitCode != 0)
        return std::nullopt;
    return result.output;
}

// One xwininfo run per window. Fields it does not find come out as 0 or empty rather than failing
// the whole lookup.
std::optional<XWindow> Xvfb::windowInfo(quint64 id) const
{
    const auto out
        = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(id)});
    if (!out)
        return std::nullopt;
    const QString report = QString::fromUtf8(*out);
    XWindow window;
    window.id = id;
    // xwininfo: Window id: 0x200007 "the title"   (or: (has no name))
    const QRegularExpression idLine(QStringLiteral("Window id: \\S+ \"(.*)\"$"),
                                    QRegularExpression::MultilineOption);
    // A window with no name has no quoted title on that line, so name stays empty.
    if (const auto match = idLine.match(report); match.hasMatch())
        window.name = match.captured(1);
    // The absolute corner is relative to the root window, so geometry can be used directly for
    // clicks on the screen.
    window.geometry = QRect(field(report, QStringLiteral("Absolute upper-left X")).toInt(),
                            field(report, QStringLiteral("Absolute upper-left Y")).toInt(),
                            field(report, QStringLiteral("Width")).toInt(),
                            field(report, QStringLiteral("Height")).toInt());
    window.mapState = field(report, QStringLiteral("Map State"));
    // Only the exact "yes" counts as override-redirect.
    window.overrideRedirect
        = field(report, QStringLiteral("Override Redirect State")) == QLatin1String("yes");
    return window;
}

QList<XWindow> Xvfb::windowsOfPid(qint64 pid, bool onlyViewable) const
{
    return windowsFound({QStringLiteral("--pid"), QString::number(pid)}, onlyViewable);
}

QList<XWindow> Xvfb::windowsNamed(const QString &pattern, bool onlyViewable) const
{
    return windowsFound({QStringLiteral("--name"), pattern}, onlyViewable);
}

// Polls by name and keeps a window of exactly the given size; when several match, the last one
// listed wins. The poll's own result is not needed since found tells whether it succeeded.
std::optional<XWindow> Xvfb::waitForWindowNamed(const QString &pattern, QSize size,
                                                std::chrono::milliseconds timeout) const
{
    std::optional<XWindow> found;
    pollUntil(
        [&] {
            for (const XWindow &window : windowsNamed(pattern))
                if (window.geometry.size() == size)
                    found = window;
            return found.has_value();
        },
        timeout);
    return found;
}

qint64 Xvfb::windowPid(quint64 id) const
{
    // 0 when the window has no _NET_WM_PID or xprop fails; "_NET_WM_PID = 4321" yields 4321
    // through windowProperty.
    const auto pid = windowProperty(id, QStringLiteral("_NET_WM_PID"));
    return pid ? pid->toLongLong() : 0;
}

QList<XWindow> Xvfb::windowsFound(const QStringList &search, bool onlyViewable) const
{
    // xdotool exits with 1 when nothing matches; that is an empty list, not a failure.
    const ToolResult found = runX(m_display, QStringLiteral("xdotool"),
                                  QStringList {QStringLiteral("search")} + search);
    QList<XWindow> windows;
    // Only a tool that did not finish normally counts as failure here; the exit code is not looked
    // at.
    if (!found.finished)
        return windows;
    // xdotool prints one decimal window id per line.
    const auto lines
        = QString::fromLatin1(found.output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        bool ok = false;
        const quint64 id = line.trimmed().toULongLong(&ok);
        // xwininfo without a window (id 0) would wait for a click on one.
        if (!ok || id == 0)
            continue;
        // A window xwininfo cannot describe is left out; each id costs one more tool run.
        const auto info = windowInfo(id);
        if (info && (!onlyViewable || info->isViewable()))
            windows.append(*info);
    }
    return windows;
}

// Kills just the one process pid, not its group, as the reaper goes out of scope.
ProcessReaper::~ProcessReaper()
{
    ::kill(pid_t(pid), SIGKILL);
}

// Reads a /proc/<pid>/<link> symlink such as "exe" or "cwd"; empty when it is not a readable link.
QString processLink(qint64 pid, const char *link)
{
    return QFileInfo(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(link)))
        .symLinkTarget();
}

std::optional<QString> Xvfb::windowProperty(quint64 id, const QString &property) const
{
    // _NET_WM_STATE = _NET_WM_STATE_ABOVE, _NET_WM_STATE_STAYS_ON_TOP
    // _NET_WM_STATE:  not found.
    const auto out = runTool(
        QStringLiteral("xprop"),
        {QStringLiteral("-notype"), QStringLiteral("-id"), QString::number(id), property});
    if (!out)
        return std::nullopt;
    // A set property prints as "NAME = value" and the value is what follows " = "; any other
    // shape, such as the not-found line above, gives nullopt.
    const QString line = QString::fromUtf8(*out).trimmed();
    const QString prefix = property + QStringLiteral(" = ");
    if (!line.startsWith(prefix))
        return std::nullopt;
    return line.mid(prefix.size());
}

bool Xvfb::staysOnTop(quint64 id) const
{
    const auto state = windowProperty(id, QStringLiteral("_NET_WM_STATE"));
    // Splits the state list on ", " and looks for an exact _NET_WM_STATE_ABOVE; a missing property
    // means not on top.
    return state
        && state->split(QStringLiteral(", ")).contains(QLatin1String("_NET_WM_STATE_ABOVE"));
}

quint64 Xvfb::focusedWindow() const
{
    const auto out = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    // xdotool prints the id in decimal; a failed run or unparsable output gives 0.
    return out ? QString::fromLatin1(*out).trimmed().toULongLong() : 0;
}

// Each input call is one xdotool run and reports only whether it exited 0, not what the program
// did with the input.
bool Xvfb::mouseMove(QPoint position) const
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), point(position, 0), point(position, 1)})
        .has_value();
}

bool Xvfb::mouseDown(int button) const
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousedown"), QString::number(button)})
        .has_value();
}

bool Xvfb::mouseUp(int button) const
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("mouseup"), QString::number(button)})
        .has_value();
}

// Clicks wherever the pointer is now.
bool Xvfb::click(int button) const
{
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)})
        .has_value();
}

// Moves and clicks in one xdotool run, so no other tool call can come between them.
bool Xvfb::click(QPoint position, int button) const
{
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("mousemove"), point(position, 0), point(position, 1),
                    QStringLiteral("click"), QString::number(button)})
        .has_value();
}

// Presses button 1 at from, moves in steps straight pieces and releases at to, all in one run;
// steps below 1 count as 1. E.g. (0,0) to (10,0) in 3 steps passes (3,0), (7,0) and (10,0), since
// QPoint's division rounds.
bool Xvfb::drag(QPoint from, QPoint to, int steps) const
{
    QStringList arguments {QStringLiteral("mousemove"), point(from, 0), point(from, 1),
                           QStringLiteral("mousedown"), QStringLiteral("1")};
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) {
        const QPoint p = from + (to - from) * i / steps;
        arguments << QStringLiteral("mousemove") << point(p, 0) << point(p, 1);
    }
    arguments << QStringLiteral("mouseup") << QStringLiteral("1");
    return runTool(QStringLiteral("xdotool"), arguments).has_value();
}

bool Xvfb::key(const QString &keys) const
{
    QStringList arguments {QStringLiteral("key")};
    // Each space-separated piece is its own key name, e.g. "ctrl+s Return" gives two presses;
    // doubled spaces add nothing.
    arguments += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return runTool(QStringLiteral("xdotool"), arguments).has_value();
}

bool Xvfb::type(const QString &text) const
{
    // Types text one character every 20 ms.
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text})
        .has_value();
}

bool Xvfb::activate(quint64 window) const
{
    // Without a window manager there is no _NET_ACTIVE_WINDOW to ask: set the focus directly.
    const QString id = QString::number(window);
    if (!runTool(QStringLiteral("xdotool"),
                 {QStringLiteral("windowraise"), id, QStringLiteral("windowfocus"), id}))
        return false;
    // Succeeds only once the server reports that window as focused, giving up after 5 s.
    return pollUntil([&] { return focusedWindow() == window; }, 5s);
}

std::optional<QPoint> Xvfb::pointer() const
{
    const auto out = runTool(QStringLiteral("xdotool"),
                             {QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    if (!out)
        return std::nullopt;
    // X=180
    // Y=105 ...
    int x = -1;
    int y = -1;
    for (const QByteArray &line : out->split('\n')) {
        if (line.startsWith("X="))
            x = line.mid(2).toInt();
        else if (line.startsWith("Y="))
            y = line.mid(2).toInt();
    }
    if (x < 0 || y < 0)
        return std::nullopt;
    return QPoint(x, y);
}

std::optional<QImage> Xvfb::grabScreen() const
{
    // Dumps the root window with xwd and decodes it into an RGB32 image; any layout other than
    // 8-bit red, green and blue masks at 3 or 4 bytes a pixel gives nullopt.
    const auto dump
        = runTool(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
    if (!dump)
        return std::nullopt;
    // An XWD file: a header of big-endian 32-bit fields, the window name, the colour map, then
    // the pixels in the server's format: 3 or 4 bytes a pixel at depth 24, 8 bits per colour,
    // lines padded; a direct-colour visual maps each colour through the colour map.
    const QByteArray &data = *dump;
    // Reads a big-endian 32-bit word; an out-of-range offset gives 0, so a truncated dump fails
    // the width and size checks below.
    auto card32 = [&data](qsizetype offset) -> quint32 {
        if (offset < 0 || offset + 4 > data.size())
            return 0;
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData() + offset);
        return quint32(bytes[0]) << 24 | quint32(bytes[1]) << 16 | quint32(bytes[2]) << 8
            | quint32(bytes[3]);
    };
    // Indexes of 32-bit header words; the byte offset is the index times 4, e.g. Width is at byte
    // 16.
    enum Field {
        HeaderSize = 0,
        Width = 4,
        Height = 5,
        ByteOrder = 7,
        BitsPerPixel = 11,
        BytesPerLine = 12,
        VisualClass = 13,
        RedMask = 14,
        GreenMask = 15,
        BlueMask = 16,
        ColourCount = 19
    };
    auto header = [&](Field f) { return card32(qsizetype(f) * 4); };
    constexpr quint32 DirectColor = 5;
    const int width = int(header(Width));
    const int height = int(header(Height));
    const qsizetype bytesPerLine = header(BytesPerLine);
    const qsizetype colours = header(ColourCount);
    // Pixel data starts after the header and a 12-byte entry per colour; e.g. a 100-byte header
    // with 256 colours puts the pixels at byte 3172.
    const qsizetype pixels = qsizetype(header(HeaderSize)) + colours * 12;
    // 24 bits per pixel gives stride 3, 32 gives 4.
    const int stride = int(header(BitsPerPixel) / 8);
    // The size checks keep every pixel read below within data: each line holds width pixels and
    // all height lines fit after the colour map.
    if ((stride != 3 && stride != 4) || header(RedMask) != 0xff0000 || header(GreenMask) != 0xff00
        || header(BlueMask) != 0xff || width <= 0 || height <= 0
        || bytesPerLine < qsizetype(width) * stride || pixels + bytesPerLine * height > data.size())
        return std::nullopt;
    // The colour map: entry i gives the 16-bit red, green and blue of channel value i.
    std::array<int, 256> red {}, green {}, blue {};
    // Identity by default: channel value v maps to v.
    for (int i = 0; i < 256; ++i)
        red[i] = green[i] = blue[i] = i;
    // For a direct-colour visual the word at entry+4 holds red in its upper 16 bits and green in
    // its lower, the word at entry+8 blue in its upper 16; the top 8 bits of each are kept, so red
    // 0x8000 becomes 0x80. At most 256 entries are read.
    if (header(VisualClass) == DirectColor) {
        const qsizetype base = header(HeaderSize);
        for (qsizetype i = 0; i < std::min<qsizetype>(colours, 256); ++i) {
            const quint32 rg = card32(base + i * 12 + 4);
            const quint32 b = card32(base + i * 12 + 8);
            red[i] = int(rg >> 24);
            green[i] = int(rg >> 8 & 0xff);
            blue[i] = int(b >> 24);
        }
    }
    // Byte order 1 means the most significant byte of each pixel comes first.
    const bool mostSignificantFirst = header(ByteOrder) == 1;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto *line
            = reinterpret_cast<const uchar *>(data.constData() + pixels + bytesPerLine * y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uchar *p = line + static_cast<qsizetype>(x) * stride;
            quint32 value = 0;
            // Builds value with red in bits 16-23: at stride 3, most significant first, bytes 12
            // 34 56 give 0x123456, so red 0x12, green 0x34, blue 0x56; least significant first, 56
            // 34 12 give the same.
            for (int byte = 0; byte < stride; ++byte)
                value |= quint32(p[mostSignificantFirst ? stride - 1 - byte : byte]) << (8 * byte);
            out[x] = qRgb(red[value >> 16 & 0xff], green[value >> 8 & 0xff], blue[value & 0xff]);
        }
    }
    return image;
}

bool Xvfb::screenshot(const QString &pngPath) const
{
    const auto image = grabScreen();
    // False when the grab or the PNG write fails.
    return image && image->save(pngPath, "PNG");
}

// Each program gets its own temporary directory for its output log, removed with the object.
XProgram::XProgram(const Xvfb &x)
    : m_x(x)
    , m_process(std::make_unique<QProcess>())
    , m_logDir(std::make_unique<QTemporaryDir>())
{ }

XProgram::~XProgram()
{
    // The screenshot and output are kept before the kill, while the program's windows are still
    // up.
    if (m_pid > 0 && ::testing::Test::HasFailure())
        keepEvidence();
    kill();
}

void XProgram::keepEvidence() const
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QStringLiteral("%1.%2").arg(QString::fromUtf8(test->test_suite_name()),
                                                      QString::fromUtf8(test->name()))
                        : QStringLiteral("test");
    // Characters outside letters, digits, _, . and - become _, e.g. "Rows/ExitTest.Quit/0" gives
    // "Rows_ExitTest.Quit_0"; only the last 4000 characters of output are printed.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QString shot
        = QDir::temp().filePath(QStringLiteral("halvane-%1-%2.png").arg(name).arg(m_pid));
    std::cerr << "[ screen ] " << (m_x.screenshot(shot) ? shot.toStdString() : "(none)") << '\n';
    const QString out = output();
    std::cerr << "[ output ] of " << m_process->program().toStdString() << ":\n"
              << out.right(4000).toStdString() << '\n';
}

bool XProgram::start(const QString &program, const QStringList &arguments,
                     const QString &workingDirectory,
                     const QMap<QString, QString> &extraEnvironment)
{
    // Starts from the display's environment; an empty value in extraEnvironment removes that
    // variable instead of setting it empty.
    QProcessEnvironment env = m_x.environment();
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it) {
        if (it.value().isEmpty())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    m_process->setProcessEnvironment(env);
    // An empty working directory keeps the test's own.
    if (!workingDirectory.isEmpty())
        m_process->setWorkingDirectory(workingDirectory);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // A file rather than a pipe: a program that writes a lot never blocks on a full pipe.
    m_process->setStandardOutputFile(m_logDir->filePath(QStringLiteral("output.txt")));
    // Its own process group, so that kill() also reaches what it started.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_process->start(program, arguments);
    // A failure to start is written into the log so that output() explains it; m_pid is left
    // unchanged.
    if (!m_process->waitForStarted(ToolTimeoutMs)) {
        QFile log(m_logDir->filePath(QStringLiteral("output.txt")));
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(QStringLiteral("could not start %1: %2\n")
                          .arg(program, m_process->errorString())
                          .toUtf8());
        return false;
    }
    // Kept so the id is still known after the process has ended, when QProcess no longer reports
    // one.
    m_pid = m_process->processId();
    return true;
}

qint64 XProgram::pid() const
{
    return m_pid;
}

bool XProgram::isRunning() const
{
    return m_process->state() == QProcess::Running;
}

QList<XWindow> XProgram::visibleWindows() const
{
    // Nothing to search for before a successful start.
    if (!m_pid)
        return {};
    return m_x.windowsOfPid(m_pid, true);
}

std::optional<XWindow> XProgram::waitForWindow(const QString &name,
                                               std::chrono::milliseconds timeout) const
{
    // An empty name accepts any visible window.
    return waitForWindow(
        [&](const XWindow &window) { return name.isEmpty() || window.name == name; }, timeout);
}

std::optional<XWindow>
XProgram::waitForWindow(const std::function<bool(const XWindow &)> &condition,
                        std::chrono::milliseconds timeout) const
{
    std::optional<XWindow> found;
    // Returns the first window the condition accepts; stops early, with nothing found, once the
    // program is no longer running.
    pollUntil(
        [&] {
            for (const XWindow &window : visibleWindows()) {
                if (condition(window)) {
                    found = window;
                    return true;
                }
            }
            // A program that has ended shows nothing any more.
            return !isRunning();
        },
        timeout);
    return found;
}

bool XProgram::waitForWindowGone(const QString &name, std::chrono::milliseconds timeout) const
{
    // True once no visible window of the program has exactly that name, which also holds once the
    // program has ended.
    return pollUntil(
        [&] {
            const auto windows = visibleWindows();
            return std::none_of(windows.cbegin(), windows.cend(),
                                [&](const XWindow &window) { return window.name == name; });
        },
        timeout);
}

bool XProgram::waitForExit(std::chrono::milliseconds timeout)
{
    // A process already ended counts as exited, since waitForFinished reports false for a process
    // that is not running.
    if (m_process->state() == QProcess::NotRunning)
        return true;
    return m_process->waitForFinished(int(timeout.count()));
}

int XProgram::exitCode() const
{
    // Meaningful only after the process has ended.
    return m_process->exitCode();
}

bool XProgram::exitedNormally() const
{
    // False while running and after a crash.
    return m_process->state() == QProcess::NotRunning
        && m_process->exitStatus() == QProcess::NormalExit;
}

void XProgram::kill()
{
    // The negative pid signals the whole process group made in start(), so what the program
    // launched dies too; the QProcess kill after it waits for and collects the process itself.
    if (m_pid > 0)
        ::kill(-pid_t(m_pid), SIGKILL);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(ToolTimeoutMs);
    }
}

QString XProgram::output() const
{
    // Reads the whole log on each call, decoded in the local 8-bit encoding.
    QFile log(m_logDir->filePath(QStringLiteral("output.txt")));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(log.readAll());
}

// Finds the program's bar by its exact 175 by 22 size, clicks 73,11 from its top-left, waits for a
// 560 by 313 window whose name matches the configuration title pattern, and checks through /proc
// that its process runs DvConf32 from copierFolder and was started there. failure must point to a
// string; it is written on every nullptr return.
std::unique_ptr<StartedConfigTool> openConfigToolFromBar(const Xvfb &x, const XProgram &qx,
                                                         const QString &copierFolder,
                                                         QString *failure)
{
    const QSize barWithCopier(1 + 29 * 6, 22);
    const QPoint configButton(1 + 29 * 2 + 14, 11);
    const QSize dialogClient(560, 313);
    const auto bar
        = qx.waitForWindow([&](const XWindow &w) { return w.geometry.size() == barWithCopier; });
    if (!bar) {
        *failure = QStringLiteral("no bar with the copier's buttons");
        return nullptr;
    }
    if (!x.click(bar->geometry.topLeft() + configButton)) {
        *failure = QStringLiteral("the configuration button could not be pressed");
        return nullptr;
    }
    const auto dialog
        = x.waitForWindowNamed(QStringLiteral("^Dovrane Configuration"), dialogClient);
    if (!dialog) {
        *failure = QStringLiteral("no configuration dialog came up");
        return nullptr;
    }
    // The owning process comes from the window's _NET_WM_PID; 0 means the property was missing.
    const qint64 pid = x.windowPid(dialog->id);
    if (pid <= 0) {
        *failure = QStringLiteral("the configuration dialog names no process");
        return nullptr;
    }
    // Made in place: a copy of the reaper would kill the tool as the copy goes.
    auto tool = std::unique_ptr<StartedConfigTool>(new StartedConfigTool {*dialog, {pid}});
    const QString exe = processLink(pid, "exe");
    const QString cwd = processLink(pid, "cwd");
    // Compared as canonical paths so that symlinks or ".." in copierFolder still match; returning
    // here destroys tool, whose reaper kills the process just found.
    if (exe != QFileInfo(copierFolder + QStringLiteral("/DvConf32")).canonicalFilePath()
        || cwd != QFileInfo(copierFolder).canonicalFilePath()) {
        *failure = QStringLiteral("the tool is %1, started in %2").arg(exe, cwd);
        return nullptr;
    }
    return tool;
}

} // namespace testsupport
