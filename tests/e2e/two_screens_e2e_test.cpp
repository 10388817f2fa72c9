// The launcher on two screens side by side, as Qt sees two monitors (Xorg's dummy driver with two
// RandR outputs on one root: 1280x800 at 0,0 and 1024x600 right of it): a bar stored on the
// second screen comes up exactly there, one stored beyond every screen comes up moved the least
// into reach, a row carried across the boundary stays a row, and a drop beyond the desktop's left
// edge docks. Exit stores what the bar became.
#include "support/files.h"
#include "support/paths.h"
#include "support/xvfb.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::XWindow;

const QString BarName = QStringLiteral("Quixbar 2.0.1.1");

class TwoScreens
{
public:
    TwoScreens()
        : m_x(testsupport::sourceDir() + QStringLiteral("/tests/e2e/xorg-2screens.conf"),
              QSize(2304, 800))
    { }

    // Starts the server's second output and checks that Qt sees both screens; the reason when
    // it does not.
    QString setUp()
    {
        if (!m_x.isRunning())
            return m_x.errorString();
        if (!m_x.runTool(QStringLiteral("xrandr"), {"--addmode", "DUMMY1", "1024x600"})
            || !m_x.runTool(QStringLiteral("xrandr"),
                            {"--output", "DUMMY1", "--mode", "1024x600", "--pos", "1280x0"}))
            return QStringLiteral("xrandr could not start the second output");
        const auto screens
            = m_x.runTool(testsupport::buildBinDir() + QStringLiteral("/screen_probe"),
                          {QStringLiteral("-platform"), QStringLiteral("xcb")});
        const QByteArray expected = "DUMMY0 0 0 1280 800\nDUMMY1 1280 0 1024 600\n";
        if (!screens || *screens != expected)
            return QStringLiteral("Qt does not see the two screens; it sees:\n")
                + QString::fromUtf8(screens.value_or("(nothing)"));
        for (const QString &name : testsupport::folderEntries(testsupport::launcherDir())) {
            const QString target = program() + '/' + name;
            if (!QDir().mkpath(program())
                || !QFile::copy(testsupport::launcherDir() + '/' + name, target))
                return QStringLiteral("cannot copy ") + name;
            QFile::setPermissions(target,
                                  QFile(testsupport::launcherDir() + '/' + name).permissions());
        }
        return {};
    }

    QString program() const { return m_root.filePath("Qx"); }
    QString winIni() const { return m_root.filePath("Win.Ini"); }

    bool start(testsupport::XProgram &qx) const
    {
        return qx.start(program() + "/Qx32", {}, program(), {{"HALVANE_WINDIR", m_root.path()}});
    }

    const testsupport::Xvfb &x() const { return m_x; }

private:
    testsupport::Xvfb m_x;
    testsupport::TempFolder m_root;
};

bool canRun()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("Xorg")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xrandr")).isEmpty();
}

struct PlaceCase
{
    const char *name;
    QPoint stored; // Col, Row
    QPoint shown;

    friend void PrintTo(const PlaceCase &row, std::ostream *out) { *out << row.name; }
};

// The bar here is a row of Help, About and Exit: 117 x 22.
const PlaceCase PlaceCases[] = {
    {"on the second screen", {1500, 300}, {1500, 300}},
    {"beyond every screen", {5000, 300}, {2304 - 117, 300}},
    {"below every screen", {300, 2000}, {300, 800 - 22}},
};

class TwoScreensE2E : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(TwoScreensE2E, StoredPlace)
{
    if (!canRun())
        GTEST_SKIP() << "needs root, and Xorg with the dummy driver and xrandr";
    const PlaceCase &c = GetParam();
    TwoScreens screens;
    const QString failure = screens.setUp();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(testsupport::writeFileBytes(screens.winIni(),
                                            "[Quixbar]\nCol=" + QByteArray::number(c.stored.x())
                                                + "\nRow=" + QByteArray::number(c.stored.y())
                                                + "\n"));
    testsupport::XProgram qx(screens.x());
    ASSERT_TRUE(screens.start(qx));
    const auto bar = qx.waitForWindow([](const XWindow &w) { return w.name == BarName; });
    ASSERT_TRUE(bar) << qx.output().toStdString();
    EXPECT_EQ(bar->geometry.topLeft(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoScreensE2E, ::testing::ValuesIn(PlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase> &row) {
                             QString name = QString::fromLatin1(row.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

struct DragCase
{
    const char *name;
    QPoint to; // where the mouse lets go, having gripped the handle at 27, 11
    QPoint exitButton; // relative to the bar after the drop
    QByteArray stored; // Win.Ini after Exit
};

const DragCase DragCases[] = {
    {"across the boundary a row stays a row",
     {1282, 311},
     {30 + 2 * 29 + 14, 11},
     "[Quixbar]\nCol=1255\nRow=300\nAxis=H\n"},
    {"beyond the desktop's left edge a row docks as a column",
     {10, 311},
     {15, 22 + 2 * 21 + 10},
     "[Quixbar]\nCol=0\nRow=300\nAxis=V\n"},
};

class TwoScreensDragE2E : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(TwoScreensDragE2E, DropThenExit)
{
    if (!canRun())
        GTEST_SKIP() << "needs root, and Xorg with the dummy driver and xrandr";
    const DragCase &c = GetParam();
    TwoScreens screens;
    const QString failure = screens.setUp();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    ASSERT_TRUE(testsupport::writeFileBytes(screens.winIni(), "[Quixbar]\nCol=1000\nRow=300\n"));
    testsupport::XProgram qx(screens.x());
    ASSERT_TRUE(screens.start(qx));
    const auto bar = qx.waitForWindow([](const XWindow &w) { return w.name == BarName; });
    ASSERT_TRUE(bar) << qx.output().toStdString();
    ASSERT_EQ(bar->geometry.topLeft(), QPoint(1000, 300));
    ASSERT_TRUE(screens.x().drag(bar->geometry.topLeft() + QPoint(27, 11), c.to));
    const auto dropped = qx.waitForWindow([&](const XWindow &w) {
        return w.id == bar->id && w.geometry.topLeft() != QPoint(1000, 300);
    });
    ASSERT_TRUE(dropped) << qx.output().toStdString();
    ASSERT_TRUE(screens.x().click(dropped->geometry.topLeft() + c.exitButton));
    ASSERT_TRUE(qx.waitForExit()) << qx.output().toStdString();
    EXPECT_EQ(testsupport::readFileBytes(screens.winIni()), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoScreensDragE2E, ::testing::ValuesIn(DragCases),
                         [](const ::testing::TestParamInfo<DragCase> &row) {
                             QString name = QString::fromLatin1(row.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             name.remove(QLatin1Char('\''));
                             return name.toStdString();
                         });

} // namespace
