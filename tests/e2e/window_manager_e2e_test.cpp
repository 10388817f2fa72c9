// Both programs under a real window manager (openbox on Xvfb), which decorates, places, stacks and
// minimises windows as a desktop does: what a bare X server never shows.
#include "support/files.h"
#include "support/paths.h"
#include "support/table.h"
#include "support/xvfb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using testsupport::XWindow;

const QSize Screen(1024, 768);
const QString SplashName = QStringLiteral("Halvane Quixbar");
const QString BarName = QStringLiteral("Quixbar 2.0.1.1");
const QSize BarSize(262, 22);
const QPoint AboutButton(1 + 29 * 7 + 14, 11);
const QPoint ExitButton(1 + 29 * 8 + 14, 11);

class WindowManagerE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.isRunning()) << m_x.errorString().toStdString();
        ASSERT_TRUE(m_wm.isRunning()) << m_wm.errorString().toStdString();
        for (const auto &[from, to] : {std::pair(testsupport::launcherDir(), QStringLiteral("Qx")),
                                       std::pair(testsupport::copierDir(), QStringLiteral("Dv"))}) {
            ASSERT_TRUE(QDir().mkpath(m_root.filePath(to)));
            for (const QString &name : testsupport::folderEntries(from)) {
                const QString target = m_root.filePath(to + '/' + name);
                ASSERT_TRUE(QFile::copy(from + '/' + name, target)) << name.toStdString();
                QFile::setPermissions(target, QFile(from + '/' + name).permissions());
            }
        }
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Windows")));
        ASSERT_TRUE(writeWinIni("Row=100\nCol=200\n"));
        ASSERT_TRUE(testsupport::writeFileBytes(m_root.filePath("Windows/Halvane.Ini"),
                                                "[Organisation]\nCompany Name=Halvane Test\n"));
    }

    // Win.Ini with the bar stored as given and every product installed.
    bool writeWinIni(const QByteArray &barPlace) const
    {
        return testsupport::writeFileBytes(
            m_root.filePath("Windows/Win.Ini"),
            "[Quixbar]\n" + barPlace + "[Dovrane]\nLanguage=eng\nAvailable Functions=1\n"
                + "Install Path=" + QFile::encodeName(m_root.filePath("Dv"))
                + "\n[Quillex]\nAvailable Functions=1\n[Kavarn]\nAvailable Functions=1\n"
                  "[Tazlo]\nAvailable Functions=1\n");
    }

    bool start(testsupport::XProgram &program, const QString &path)
    {
        return program.start(m_root.filePath(path), {}, QFileInfo(m_root.filePath(path)).path(),
                             {{"HALVANE_WINDIR", m_root.filePath("Windows")}});
    }

    // A property of a window as xprop prints it after the "=", or nothing.
    QString property(quint64 id, const char *name) const
    {
        const auto out
            = m_x.runTool(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), QString::number(id), QString::fromLatin1(name)});
        if (!out)
            return {};
        const QString text = QString::fromUtf8(*out).trimmed();
        const qsizetype at = text.indexOf(QLatin1Char('='));
        return at < 0 ? QString() : text.sliced(at + 1).trimmed();
    }

    // The window a window property names ("window id # 0x…"), or 0.
    quint64 windowIn(quint64 id, const char *name) const
    {
        const auto out
            = m_x.runTool(QStringLiteral("xprop"),
                          {QStringLiteral("-id"), QString::number(id), QString::fromLatin1(name)});
        const QRegularExpressionMatch match
            = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)"))
                  .match(out ? QString::fromUtf8(*out) : QString());
        return match.hasMatch() ? match.captured(1).toULongLong(nullptr, 16) : 0;
    }

    std::optional<XWindow> waitForBar(testsupport::XProgram &qx)
    {
        return qx.waitForWindow(
            [](const XWindow &w) { return w.name == BarName && w.geometry.size() == BarSize; });
    }

    std::string context(const testsupport::XProgram &program) const
    {
        const QString shot = m_root.filePath("screen.png");
        m_x.screenshot(shot);
        return ("\nprogram output:\n" + program.output() + "\nscreen: " + shot).toStdString();
    }

    testsupport::Xvfb m_x {Screen};
    testsupport::WindowManager m_wm {m_x};
    testsupport::TempFolder m_root;
};

// The bar sits undecorated exactly where Win.Ini says and stays above an ordinary window that
// opens over it later; the splash is centred.
TEST_F(WindowManagerE2E, BarUndecoratedAtItsPlaceAndAboveOthers)
{
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(start(qx, "Qx/Qx32"));
    const auto bar = waitForBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    EXPECT_EQ(bar->geometry.topLeft(), QPoint(200, 100));
    EXPECT_EQ(property(bar->id, "_NET_FRAME_EXTENTS"), QStringLiteral("0, 0, 0, 0"));
    EXPECT_TRUE(property(bar->id, "_NET_WM_STATE").contains("_NET_WM_STATE_ABOVE"));
    const auto splash = qx.waitForWindow(SplashName);
    ASSERT_TRUE(splash) << context(qx);
    const QRect centred(QPoint((Screen.width() - splash->geometry.width()) / 2,
                               (Screen.height() - splash->geometry.height()) / 2),
                        splash->geometry.size());
    EXPECT_LE((splash->geometry.topLeft() - centred.topLeft()).manhattanLength(), 2)
        << splash->geometry.x() << "," << splash->geometry.y();

    testsupport::XProgram other(m_x);
    ASSERT_TRUE(other.start(QStringLiteral("xclock"),
                            {QStringLiteral("-geometry"), QStringLiteral("400x300+150+50")}));
    const auto clock = other.waitForWindow([](const XWindow &w) { return w.isViewable(); });
    ASSERT_TRUE(clock) << context(other);
    ASSERT_TRUE(testsupport::pollUntil(
        [&] {
            const auto stacking = m_x.runTool(
                QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
            if (!stacking)
                return false;
            const QString list = QString::fromUtf8(*stacking);
            const qsizetype barAt
                = list.indexOf(QStringLiteral("0x%1").arg(bar->id, 0, 16), 0, Qt::CaseInsensitive);
            const qsizetype clockAt = list.indexOf(QStringLiteral("0x%1").arg(clock->id, 0, 16), 0,
                                                   Qt::CaseInsensitive);
            return barAt >= 0 && clockAt >= 0 && barAt > clockAt;
        },
        10s))
        << "the bar is not stacked above the other window" << context(qx);
}

// A bar stored in the middle of the screen, where the splash shows, is above the splash: its
// buttons there answer clicks from the start. The splash stays centred, not on top, and without
// a task bar entry of its own.
TEST_F(WindowManagerE2E, BarAboveTheSplashWhereTheyOverlap)
{
    ASSERT_TRUE(writeWinIni("Row=300\nCol=300\n"));
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(start(qx, "Qx/Qx32"));
    const auto bar = waitForBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    EXPECT_EQ(bar->geometry.topLeft(), QPoint(300, 300));
    const auto splash = qx.waitForWindow(SplashName);
    ASSERT_TRUE(splash) << context(qx);
    const QPoint centred((Screen.width() - 249) / 2, (Screen.height() - 298) / 2);
    EXPECT_LE((splash->geometry.topLeft() - centred).manhattanLength(), 2)
        << splash->geometry.x() << "," << splash->geometry.y();
    const QPoint about = bar->geometry.topLeft() + AboutButton;
    ASSERT_TRUE(splash->geometry.contains(about)) << "the About button is not over the splash";
    EXPECT_FALSE(m_x.staysOnTop(splash->id));
    EXPECT_TRUE(
        property(splash->id, "_NET_WM_STATE").contains("_NET_WM_STATE_SKIP_TASKBAR")
        || property(splash->id, "_NET_WM_WINDOW_TYPE").contains("_NET_WM_WINDOW_TYPE_SPLASH"))
        << "the splash has a task bar entry";

    const auto stacking
        = m_x.runTool(QStringLiteral("xprop"),
                      {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    ASSERT_TRUE(stacking);
    const QString list = QString::fromUtf8(*stacking);
    const qsizetype barAt
        = list.indexOf(QStringLiteral("0x%1").arg(bar->id, 0, 16), 0, Qt::CaseInsensitive);
    const qsizetype splashAt
        = list.indexOf(QStringLiteral("0x%1").arg(splash->id, 0, 16), 0, Qt::CaseInsensitive);
    EXPECT_GE(splashAt, 0) << list.toStdString();
    EXPECT_GT(barAt, splashAt) << "the bar is stacked below the splash: " << list.toStdString();

    ASSERT_TRUE(m_x.click(about));
    const auto box = qx.waitForWindow(
        [&](const XWindow &w) { return w.id != bar->id && w.name.contains("About"); });
    EXPECT_TRUE(box) << "the click went to the splash" << context(qx);
    // The click proves something only if the splash was still there to take it.
    const auto splashAfter = m_x.windowInfo(splash->id);
    EXPECT_TRUE(splashAfter && splashAfter->isViewable())
        << "the splash was gone before the About box came up";
}

// The About box is a dialog of the bar, and minimising it does not hide it away from the bar it
// blocks: it comes straight back, and OK and Exit work as ever.
TEST_F(WindowManagerE2E, AboutBoxIsADialogOfTheBar)
{
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(start(qx, "Qx/Qx32"));
    const auto bar = waitForBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    ASSERT_TRUE(m_x.click(bar->geometry.topLeft() + AboutButton));
    const auto about = qx.waitForWindow(
        [&](const XWindow &w) { return w.id != bar->id && w.name.contains("About"); });
    ASSERT_TRUE(about) << context(qx);
    EXPECT_EQ(windowIn(about->id, "WM_TRANSIENT_FOR"), bar->id);
    EXPECT_TRUE(
        property(about->id, "_NET_WM_WINDOW_TYPE").startsWith("_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_FALSE(property(about->id, "_NET_WM_ALLOWED_ACTIONS").contains("MAXIMIZE"));

    ASSERT_TRUE(m_x.runTool(QStringLiteral("xdotool"),
                            {QStringLiteral("windowminimize"), QString::number(about->id)}));
    EXPECT_TRUE(testsupport::pollUntil(
        [&] {
            const auto info = m_x.windowInfo(about->id);
            const auto barInfo = m_x.windowInfo(bar->id);
            return info && info->isViewable() && barInfo && barInfo->isViewable()
                && !property(about->id, "_NET_WM_STATE").contains("HIDDEN");
        },
        10s))
        << context(qx);
    ASSERT_TRUE(m_x.activate(about->id));
    ASSERT_TRUE(m_x.key("Return"));
    ASSERT_TRUE(testsupport::pollUntil(
        [&] {
            const auto info = m_x.windowInfo(about->id);
            return !info || !info->isViewable();
        },
        10s))
        << context(qx);
    ASSERT_TRUE(m_x.click(bar->geometry.topLeft() + ExitButton));
    ASSERT_TRUE(qx.waitForExit()) << context(qx);
    EXPECT_EQ(qx.exitCode(), 0);
}

// Another program that takes the pointer and the input focus in the middle of a drag (as a
// desktop's menu or task switcher does) calls the drag off: the ghost goes, and neither the
// release that follows nor later moves of the mouse without a button move the bar.
TEST_F(WindowManagerE2E, DragInterruptedByAnotherProgramIsCalledOff)
{
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(start(qx, "Qx/Qx32"));
    const auto bar = waitForBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    // Gripped near the handle's far corner and carried past the left edge, where a drop would
    // dock the bar as a column.
    const QPoint grip = bar->geometry.topLeft() + QPoint(25, 10);
    ASSERT_TRUE(m_x.mouseMove(grip));
    ASSERT_TRUE(m_x.mouseDown());
    for (int step = 1; step <= 8; ++step)
        ASSERT_TRUE(m_x.mouseMove(grip + (QPoint(20, 260) - grip) * step / 8));
    const auto ghost = qx.waitForWindow([&](const XWindow &w) {
        return w.id != bar->id && w.name != SplashName && w.geometry.size() == BarSize;
    });
    ASSERT_TRUE(ghost) << context(qx);

    testsupport::XProgram taker(m_x);
    ASSERT_TRUE(taker.start(testsupport::buildBinDir() + "/pointer_taker", {"600", "600"}));
    ASSERT_TRUE(testsupport::pollUntil([&] { return taker.output().contains("focus ok"); }, 10s))
        << taker.output().toStdString();
    EXPECT_TRUE(testsupport::pollUntil(
        [&] {
            const auto info = m_x.windowInfo(ghost->id);
            return !info || !info->isViewable();
        },
        10s))
        << "the ghost stays" << context(qx);
    ASSERT_TRUE(m_x.mouseUp());
    taker.kill();
    // Later moves over the handle and away without a button.
    ASSERT_TRUE(m_x.mouseMove(grip));
    ASSERT_TRUE(m_x.mouseMove(grip + QPoint(100, 200)));

    // The About box answering a click is proof that the release and the moves were handled.
    ASSERT_TRUE(m_x.click(bar->geometry.topLeft() + AboutButton));
    const auto about = qx.waitForWindow(
        [&](const XWindow &w) { return w.id != bar->id && w.name.contains("About"); });
    ASSERT_TRUE(about) << context(qx);
    EXPECT_EQ(m_x.windowInfo(bar->id)->geometry, bar->geometry) << context(qx);
    for (const XWindow &w : qx.visibleWindows())
        EXPECT_TRUE(w.id == bar->id || w.id == about->id || w.name == SplashName)
            << "also on the screen: " << w.name.toStdString() << context(qx);
}

// The configuration dialog comes up centred on the screen with its frame, and fixed in size.
TEST_F(WindowManagerE2E, ConfigurationDialogCentredWithItsFrame)
{
    testsupport::XProgram tool(m_x);
    ASSERT_TRUE(start(tool, "Dv/DvConf32"));
    const auto dialog = tool.waitForWindow([](const XWindow &w) {
        return w.name == QStringLiteral("Dovrane Configuration")
            && w.geometry.size() == QSize(560, 313);
    });
    ASSERT_TRUE(dialog) << context(tool);
    // The frame is known only once the window manager has framed the mapped window; the dialog
    // moves to the centre then, a moment after it first shows.
    QRect frame;
    QPoint centred;
    const auto framedAndCentred = [&] {
        const QStringList extents = property(dialog->id, "_NET_FRAME_EXTENTS").split(", ");
        const auto now = m_x.windowInfo(dialog->id);
        if (extents.size() != 4 || !now)
            return false;
        const int left = extents[0].toInt(), right = extents[1].toInt();
        const int top = extents[2].toInt(), bottom = extents[3].toInt();
        frame = now->geometry.adjusted(-left, -top, right, bottom);
        centred
            = QPoint((Screen.width() - frame.width()) / 2, (Screen.height() - frame.height()) / 2);
        return (frame.topLeft() - centred).manhattanLength() <= 2;
    };
    testsupport::pollUntil(framedAndCentred, 5s);
    EXPECT_LE((frame.topLeft() - centred).manhattanLength(), 2)
        << frame.x() << "," << frame.y() << " framed " << frame.width() << "x" << frame.height()
        << context(tool);
    EXPECT_FALSE(property(dialog->id, "_NET_WM_ALLOWED_ACTIONS").contains("MAXIMIZE"));
}

} // namespace

// A second start brings the running bar forward with the focus on its first product button and
// ends at once; from the keyboard alone, the menu docks the bar at the left, and Down, Return
// starts the configuration tool in the copier's folder; Exit then stores what a mouse drop at the
// left edge stores.
TEST_F(WindowManagerE2E, SecondStartAndTheKeyboardAlone)
{
    const auto activeWindow = [&]() -> quint64 {
        const auto out
            = m_x.runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        return out ? out->trimmed().toULongLong() : 0;
    };
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(start(qx, "Qx/Qx32"));
    const auto bar = waitForBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    testsupport::XProgram other(m_x);
    ASSERT_TRUE(other.start(QStringLiteral("xclock"),
                            {QStringLiteral("-geometry"), QStringLiteral("300x200+500+300")}));
    const auto clock = other.waitForWindow([](const XWindow &w) { return w.isViewable(); });
    ASSERT_TRUE(clock) << context(other);
    ASSERT_TRUE(m_x.activate(clock->id));
    ASSERT_TRUE(testsupport::pollUntil([&] { return activeWindow() == clock->id; }, 10s));

    testsupport::XProgram second(m_x);
    ASSERT_TRUE(second.start(
        m_root.filePath("Qx/Qx32"), {}, m_root.filePath("Qx"),
        {{"HALVANE_WINDIR", m_root.filePath("Windows")}, {"DESKTOP_STARTUP_ID", "e2e-key_TIME0"}}));
    ASSERT_TRUE(second.waitForExit()) << context(second);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.visibleWindows().isEmpty());
    ASSERT_TRUE(testsupport::pollUntil([&] { return activeWindow() == bar->id; }, 10s))
        << context(qx);

    // The menu docks the bar at the left: a column at Left 0.
    ASSERT_TRUE(m_x.key(QStringLiteral("shift+F10")));
    ASSERT_TRUE(qx.waitForWindow([&](const XWindow &w) {
        return w.id != bar->id && w.name != SplashName && w.geometry.height() > 30;
    })) << context(qx);
    ASSERT_TRUE(m_x.key(QStringLiteral("l")));
    const auto column = qx.waitForWindow(
        [&](const XWindow &w) { return w.id == bar->id && w.geometry == QRect(0, 100, 30, 190); });
    ASSERT_TRUE(column) << context(qx);
    // The focus is on the copier's button: the configuration tool is the next one.
    ASSERT_TRUE(m_x.key(QStringLiteral("Down")));
    ASSERT_TRUE(m_x.key(QStringLiteral("Return")));
    EXPECT_TRUE(testsupport::pollUntil(
        [&] {
            const auto out = m_x.runTool(QStringLiteral("xdotool"),
                                         {QStringLiteral("search"), QStringLiteral("--name"),
                                          QStringLiteral("^Dovrane Configuration$")});
            return out && !out->trimmed().isEmpty();
        },
        15s))
        << context(qx);
    // Exit with the mouse: the configuration tool has the activation now.
    ASSERT_TRUE(m_x.click(column->geometry.topLeft() + QPoint(15, 22 + 21 * 7 + 10)));
    ASSERT_TRUE(qx.waitForExit()) << context(qx);
    EXPECT_EQ(qx.exitCode(), 0);
    const QByteArray winIni = testsupport::readFileBytes(m_root.filePath("Windows/Win.Ini"));
    EXPECT_TRUE(winIni.startsWith("[Quixbar]\nRow=100\nCol=0\nAxis=V\n")) << winIni.toStdString();
}

namespace {

struct GiveBackCase
{
    const char *name;
    const char *program; // another program, whose window was active before the bar
    const char *activation; // how it became active: the xdotool command

    friend void PrintTo(const GiveBackCase &row, std::ostream *out) { *out << row.name; }
};

const GiveBackCase GiveBackRows[] = {
    // An editor takes the focus: the window manager activates it as asked.
    {"an editor activated by the window manager", "xedit", "windowactivate"},
    // A clock takes no input; it is active only when a program gave it the focus directly.
    {"a clock given the focus directly", "xclock", "windowfocus"},
};

class GiveBackE2E : public WindowManagerE2E, public ::testing::WithParamInterface<GiveBackCase>
{
protected:
    // The window the window manager calls active (_NET_ACTIVE_WINDOW), or 0.
    quint64 activeWindowNow() const
    {
        const auto out
            = m_x.runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
        return out ? out->trimmed().toULongLong() : 0;
    }
};

} // namespace

// The bar brought forward by a second start gives the activation back to the window that had it
// when Escape is pressed, whichever way that window had it.
TEST_P(GiveBackE2E, EscapeGivesTheActivationBack)
{
    const GiveBackCase &c = GetParam();
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(start(qx, "Qx/Qx32"));
    const auto bar = waitForBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    testsupport::XProgram other(m_x);
    ASSERT_TRUE(other.start(QString::fromLatin1(c.program),
                            {QStringLiteral("-geometry"), QStringLiteral("300x200+500+300")}));
    // Not every such program names its process on its window; it is the only one of its kind.
    quint64 otherWindow = 0;
    ASSERT_TRUE(testsupport::pollUntil(
        [&] {
            const auto out
                = m_x.runTool(QStringLiteral("xdotool"),
                              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                               QStringLiteral("--class"), QString::fromLatin1(c.program)});
            otherWindow = out ? out->trimmed().split('\n').value(0).toULongLong() : 0;
            return otherWindow != 0;
        },
        15s))
        << context(other);
    ASSERT_TRUE(m_x.runTool(QStringLiteral("xdotool"),
                            {QString::fromLatin1(c.activation), QString::number(otherWindow)}));
    ASSERT_TRUE(testsupport::pollUntil([&] { return activeWindowNow() == otherWindow; }, 10s))
        << context(other);

    testsupport::XProgram second(m_x);
    ASSERT_TRUE(second.start(m_root.filePath("Qx/Qx32"), {}, m_root.filePath("Qx"),
                             {{"HALVANE_WINDIR", m_root.filePath("Windows")},
                              {"DESKTOP_STARTUP_ID", "e2e-escape_TIME0"}}));
    ASSERT_TRUE(second.waitForExit()) << context(second);
    ASSERT_TRUE(testsupport::pollUntil([&] { return activeWindowNow() == bar->id; }, 10s))
        << context(qx);

    ASSERT_TRUE(m_x.key(QStringLiteral("Escape")));
    EXPECT_TRUE(testsupport::pollUntil([&] { return activeWindowNow() == otherWindow; }, 10s))
        << context(qx);
    EXPECT_EQ(m_x.focusedWindow(), otherWindow);
    EXPECT_TRUE(qx.isRunning());
}

INSTANTIATE_TEST_SUITE_P(Rows, GiveBackE2E, ::testing::ValuesIn(GiveBackRows),
                         testsupport::rowName<GiveBackCase>);
