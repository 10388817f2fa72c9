// The bar as a citizen of a desktop under a real window manager (openbox on Xvfb): docked at the
// desktop's top edge it keeps its strip free of maximised windows, and only there.
#include "support/files.h"
#include "support/paths.h"
#include "support/xvfb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace std::chrono_literals;
using testsupport::XWindow;

const QSize Screen(1024, 768);
const QString BarName = QStringLiteral("Quixbar 2.0.1.1");
const QSize BarSize(262, 22);
const QPoint Grip(5, 10); // on the move handle
const QPoint ExitButton(1 + 29 * 8 + 14, 11);

// The bar installed in a temporary folder, on a private display.
class BarE2E : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.isRunning()) << m_x.errorString().toStdString();
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Qx")));
        for (const QString &name : testsupport::folderEntries(testsupport::launcherDir())) {
            const QString target = m_root.filePath("Qx/" + name);
            ASSERT_TRUE(QFile::copy(testsupport::launcherDir() + '/' + name, target))
                << name.toStdString();
            QFile::setPermissions(target,
                                  QFile(testsupport::launcherDir() + '/' + name).permissions());
        }
        ASSERT_TRUE(QDir().mkpath(m_root.filePath("Windows")));
    }

    // Win.Ini with the [Quixbar] lines given and every product installed.
    bool writeWinIni(const QByteArray &quixbar) const
    {
        return testsupport::writeFileBytes(
            m_root.filePath("Windows/Win.Ini"),
            "[Quixbar]\n" + quixbar
                + "[Dovrane]\nAvailable Functions=1\n[Quillex]\nAvailable Functions=1\n"
                  "[Kavarn]\nAvailable Functions=1\n[Tazlo]\nAvailable Functions=1\n");
    }

    std::optional<XWindow> startBar(testsupport::XProgram &qx)
    {
        if (!qx.start(m_root.filePath("Qx/Qx32"), {}, m_root.filePath("Qx"),
                      {{"HALVANE_WINDIR", m_root.filePath("Windows")}}))
            return std::nullopt;
        return qx.waitForWindow(
            [](const XWindow &w) { return w.name == BarName && w.geometry.size() == BarSize; });
    }

    // A property as xprop prints it after the "=", or nothing when the window has none.
    QString property(const QStringList &window, const char *name) const
    {
        const auto out = m_x.runTool(QStringLiteral("xprop"), window + QStringList {name});
        if (!out)
            return {};
        const QString text = QString::fromUtf8(*out).trimmed();
        const qsizetype at = text.indexOf(QLatin1Char('='));
        return at < 0 ? QString() : text.sliced(at + 1).trimmed();
    }
    QString property(quint64 id, const char *name) const
    {
        return property({QStringLiteral("-id"), QString::number(id)}, name);
    }

    // The work area of the first desktop: what maximised windows may cover.
    QRect workArea() const
    {
        const QStringList values
            = property({QStringLiteral("-root")}, "_NET_WORKAREA").split(QStringLiteral(", "));
        if (values.size() < 4)
            return {};
        return {values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt()};
    }

    bool waitForWorkArea(const QRect &area) const
    {
        return testsupport::pollUntil([&] { return workArea() == area; }, 10s);
    }

    // Drags the bar by its handle so that the mouse lets go at to.
    bool dragBar(const XWindow &bar, QPoint to) const
    {
        return m_x.drag(bar.geometry.topLeft() + Grip, to);
    }

    // Where the bar is now, once it has moved to satisfy condition.
    std::optional<XWindow> waitForBarAt(const testsupport::XProgram &qx, quint64 id,
                                        QPoint place) const
    {
        return qx.waitForWindow(
            [&](const XWindow &w) { return w.id == id && w.geometry.topLeft() == place; });
    }

    std::string context(const testsupport::XProgram &program) const
    {
        const QString shot = m_root.filePath("screen.png");
        m_x.screenshot(shot);
        return ("\nwork area: " + property({QStringLiteral("-root")}, "_NET_WORKAREA")
                + "\nprogram output:\n" + program.output() + "\nscreen: " + shot)
            .toStdString();
    }

    testsupport::Xvfb m_x {Screen};
    testsupport::TempFolder m_root;
};

// The same under openbox.
class DesktopE2E : public BarE2E
{
protected:
    void SetUp() override
    {
        BarE2E::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_wm.isRunning()) << m_wm.errorString().toStdString();
    }

    testsupport::WindowManager m_wm {m_x};
};

// Docked at the top, the bar shrinks the work area by its height, and a maximised window's frame
// starts below it; dragged into the middle it asks for nothing any more; docked again and left
// with Exit, the whole screen is free again.
TEST_F(DesktopE2E, DockedBarKeepsItsStripFree)
{
    ASSERT_TRUE(writeWinIni("Row=100\nCol=200\n"));
    testsupport::XProgram qx(m_x);
    const auto bar = startBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    ASSERT_EQ(bar->geometry.topLeft(), QPoint(200, 100));
    EXPECT_TRUE(waitForWorkArea(QRect(QPoint(0, 0), Screen))) << context(qx);

    ASSERT_TRUE(dragBar(*bar, QPoint(205, 0)));
    const auto docked = waitForBarAt(qx, bar->id, QPoint(200, 0));
    ASSERT_TRUE(docked) << context(qx);
    EXPECT_TRUE(waitForWorkArea(QRect(0, 22, 1024, 768 - 22))) << context(qx);
    EXPECT_EQ(property(bar->id, "_NET_WM_STRUT_PARTIAL"),
              QStringLiteral("0, 0, 22, 0, 0, 0, 0, 0, 200, 461, 0, 0"));
    EXPECT_EQ(property(bar->id, "_NET_WM_STRUT"), QStringLiteral("0, 0, 22, 0"));

    testsupport::XProgram maximised(m_x);
    ASSERT_TRUE(maximised.start(testsupport::buildBinDir() + "/maximised_window"));
    // The frame's top: the client's top less the frame above it.
    const auto frameTop = [&]() -> std::optional<int> {
        const QList<XWindow> windows = m_x.windowsNamed(QStringLiteral("^maximised$"));
        if (windows.isEmpty())
            return std::nullopt;
        const QStringList extents
            = property(windows.front().id, "_NET_FRAME_EXTENTS").split(QStringLiteral(", "));
        if (extents.size() != 4)
            return std::nullopt;
        return windows.front().geometry.top() - extents[2].toInt();
    };
    EXPECT_TRUE(testsupport::pollUntil([&] { return frameTop() == 22; }, 10s))
        << "frame top " << frameTop().value_or(-1) << context(qx);

    ASSERT_TRUE(dragBar(*docked, QPoint(505, 400)));
    const auto middle = waitForBarAt(qx, bar->id, QPoint(500, 390));
    ASSERT_TRUE(middle) << context(qx);
    EXPECT_TRUE(waitForWorkArea(QRect(QPoint(0, 0), Screen))) << context(qx);
    EXPECT_EQ(property(bar->id, "_NET_WM_STRUT_PARTIAL"), QString());
    EXPECT_TRUE(testsupport::pollUntil([&] { return frameTop() == 0; }, 10s))
        << "frame top " << frameTop().value_or(-1) << context(qx);

    ASSERT_TRUE(dragBar(*middle, QPoint(505, 0)));
    const auto again = waitForBarAt(qx, bar->id, QPoint(500, 0));
    ASSERT_TRUE(again) << context(qx);
    EXPECT_TRUE(waitForWorkArea(QRect(0, 22, 1024, 768 - 22))) << context(qx);
    ASSERT_TRUE(m_x.click(again->geometry.topLeft() + ExitButton));
    ASSERT_TRUE(qx.waitForExit()) << context(qx);
    EXPECT_TRUE(waitForWorkArea(QRect(QPoint(0, 0), Screen))) << context(qx);
}

struct ReserveCase
{
    const char *name;
    QByteArray setting; // the Reserve Space line, if any
    QString strut; // _NET_WM_STRUT_PARTIAL of the bar, empty for none
    QRect workArea;

    friend void PrintTo(const ReserveCase &row, std::ostream *out) { *out << row.name; }
};

const QString TopStrut = QStringLiteral("0, 0, 22, 0, 0, 0, 0, 0, 200, 461, 0, 0");

const ReserveCase ReserveCases[] = {
    {"absent", "", TopStrut, {0, 22, 1024, 746}},
    {"on", "Reserve Space=1\n", TopStrut, {0, 22, 1024, 746}},
    {"another value", "Reserve Space=no\n", TopStrut, {0, 22, 1024, 746}},
    {"off", "Reserve Space=0\n", {}, {0, 0, 1024, 768}},
};

class ReserveSpaceE2E : public DesktopE2E, public ::testing::WithParamInterface<ReserveCase>
{
};

// A bar stored docked at the top keeps its strip free from the start, unless Reserve Space is 0.
TEST_P(ReserveSpaceE2E, StoredDockedBar)
{
    const ReserveCase &c = GetParam();
    ASSERT_TRUE(writeWinIni("Row=0\nCol=200\n" + c.setting));
    testsupport::XProgram qx(m_x);
    const auto bar = startBar(qx);
    ASSERT_TRUE(bar) << context(qx);
    ASSERT_EQ(bar->geometry.topLeft(), QPoint(200, 0));
    // The strut is asked for before the bar maps, so it is there once the bar is.
    EXPECT_EQ(property(bar->id, "_NET_WM_STRUT_PARTIAL"), c.strut);
    EXPECT_TRUE(waitForWorkArea(c.workArea)) << context(qx);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReserveSpaceE2E, ::testing::ValuesIn(ReserveCases),
                         [](const ::testing::TestParamInfo<ReserveCase> &row) {
                             QString name = QString::fromLatin1(row.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

struct PushedCase
{
    const char *name;
    QByteArray quixbar; // the bar's stored place
    std::optional<QPoint> dropAt; // where the mouse lets go of the bar's handle, if it is dragged
    QRect docked; // where the bar docks and stays
    QPoint pushedTo; // just beside its strip, where the window manager puts it
    QPoint exitButton; // on the docked bar
    QByteArray stored; // the [Quixbar] lines after Exit

    friend void PrintTo(const PushedCase &row, std::ostream *out) { *out << row.name; }
};

const PushedCase PushedCases[] = {
    {"stored docked at the top",
     "Row=0\nCol=200\n",
     std::nullopt,
     {200, 0, 262, 22},
     {200, 22},
     ExitButton,
     "Row=0\nCol=200\nAxis=H\n"},
    {"stored docked at the left",
     "Row=100\nCol=0\nAxis=V\n",
     std::nullopt,
     {0, 100, 30, 190},
     {30, 100},
     {15, 1 + 8 * 21 + 10},
     "Row=100\nCol=0\nAxis=V\n"},
    {"docked at the top by a drag",
     "Row=100\nCol=200\n",
     QPoint(205, 0),
     {200, 0, 262, 22},
     {200, 22},
     ExitButton,
     "Row=0\nCol=200\nAxis=H\n"},
};

class PushedOutE2E : public BarE2E, public ::testing::WithParamInterface<PushedCase>
{
};

// A window manager that keeps the bar itself out of the strip the bar asks for (as mutter and
// KWin do with every window but a panel) gets no strip: the bar withdraws it, goes back to where it
// docked and stays there, and Exit stores that place.
TEST_P(PushedOutE2E, BarKeepsItsPlace)
{
    const PushedCase &c = GetParam();
    testsupport::XProgram keeper(m_x);
    ASSERT_TRUE(keeper.start(testsupport::buildBinDir() + "/strip_keeper"));
    ASSERT_TRUE(testsupport::pollUntil([&] { return keeper.output().startsWith("ready"); }, 10s))
        << keeper.output().toStdString();
    ASSERT_TRUE(writeWinIni(c.quixbar));
    testsupport::XProgram qx(m_x);
    ASSERT_TRUE(qx.start(m_root.filePath("Qx/Qx32"), {}, m_root.filePath("Qx"),
                         {{"HALVANE_WINDIR", m_root.filePath("Windows")}}));
    auto bar = qx.waitForWindow([](const XWindow &w) { return w.name == BarName; });
    ASSERT_TRUE(bar) << context(qx);
    if (c.dropAt) {
        bar = qx.waitForWindow(
            [&](const XWindow &w) { return w.id == bar->id && w.geometry.size() == BarSize; });
        ASSERT_TRUE(bar) << context(qx);
        ASSERT_TRUE(dragBar(*bar, *c.dropAt));
    }

    const QString moved = QStringLiteral("moved 0x%1 to %2,%3")
                              .arg(bar->id, 0, 16)
                              .arg(c.pushedTo.x())
                              .arg(c.pushedTo.y());
    EXPECT_TRUE(testsupport::pollUntil([&] { return keeper.output().contains(moved); }, 10s))
        << keeper.output().toStdString();
    const auto back = qx.waitForWindow(
        [&](const XWindow &w) { return w.id == bar->id && w.geometry == c.docked; });
    ASSERT_TRUE(back) << context(qx);
    EXPECT_TRUE(testsupport::pollUntil(
        [&] { return property(bar->id, "_NET_WM_STRUT_PARTIAL").isEmpty(); }, 10s));
    EXPECT_EQ(property(bar->id, "_NET_WM_STRUT"), QString());
    // Once only: the bar asks no more, so nothing moves it again.
    EXPECT_EQ(keeper.output().count(QStringLiteral("moved")), 1) << keeper.output().toStdString();

    ASSERT_TRUE(m_x.click(back->geometry.topLeft() + c.exitButton));
    ASSERT_TRUE(qx.waitForExit()) << context(qx);
    EXPECT_TRUE(testsupport::readFileBytes(m_root.filePath("Windows/Win.Ini"))
                    .startsWith("[Quixbar]\n" + c.stored + "[Dovrane]\n"))
        << testsupport::readFileBytes(m_root.filePath("Windows/Win.Ini")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, PushedOutE2E, ::testing::ValuesIn(PushedCases),
                         [](const ::testing::TestParamInfo<PushedCase> &row) {
                             QString name = QString::fromLatin1(row.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
