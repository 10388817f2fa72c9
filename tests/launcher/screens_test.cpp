// The screens the bar docks against: three screens on the offscreen platform, the primary one
// with one screen left of it and one above it. A drop docks at the edges of the screen the mouse
// let go on, and only where no other screen lies beyond them.
#include "launcher_fixture.h"
#include "support/table.h"

#include "launcher/Qx01.h"

#include "platform/application.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace launcher;

namespace {

const QByteArray ScreensConfiguration = R"({
  "screens": [
    {"name": "primary", "x": 0, "y": 0, "width": 1024, "height": 768,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "left", "x": -1280, "y": 0, "width": 1280, "height": 1024,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
    {"name": "above", "x": 0, "y": -800, "width": 1024, "height": 800,
     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
  ]
})";

const QList<QRect> Screens {{0, 0, 1024, 768}, {-1280, 0, 1280, 1024}, {0, -800, 1024, 800}};

struct DropCase
{
    const char *name;
    QByteArray axis;
    QPoint dropAt;
    QPoint dropped;
    QByteArray axisAfter;

    friend void PrintTo(const DropCase &row, std::ostream *out) { *out << row.name; }
};

const DropCase dropCases[] = {
    {"on the screen left of the primary one a row stays", "H", {-600, 300}, {-600, 300}, "H"},
    {"beyond the left screen a row docks as a column", "H", {-1300, 300}, {-1280, 300}, "V"},
    {"on the screen above the primary one a column stays", "V", {200, -500}, {200, -500}, "V"},
    {"beyond the screen above a column docks as a row", "V", {200, -900}, {200, -800}, "H"},
    {"past the primary's top edge, with the screen above beyond it, a column stays",
     "V",
     {300, -3},
     {300, -3},
     "V"},
    {"past the primary's left edge, with the left screen beyond it, a row stays",
     "H",
     {-3, 300},
     {-3, 300},
     "H"},
};

class ScreensDropTest : public LauncherTest, public ::testing::WithParamInterface<DropCase>
{
};

} // namespace

// The screens are Qt's, the primary one first; a point on none of them belongs to the nearest.
TEST_F(LauncherTest, ScreensAreQtsPrimaryFirst)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 3);
    startHidden();
    const QList<QRect> layout = ScreenLayout();
    ASSERT_FALSE(layout.isEmpty());
    EXPECT_EQ(layout.front(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(QSet<QRect>(layout.begin(), layout.end()),
              QSet<QRect>(Screens.begin(), Screens.end()));
    // The corner no screen covers: nearer the left screen, or nearer the one above.
    EXPECT_EQ(ScreenGeometryAt({-100, -50}), Screens[1]);
    EXPECT_EQ(ScreenGeometryAt({-50, -100}), Screens[2]);
    EXPECT_EQ(ScreenGeometryAt({1100, 100}), Screens[0]);
}

// A bar dropped on another screen stays there; a drop beyond the top or left edge of the screen
// the mouse let go on docks there when that edge is an outer edge of the desktop.
TEST_P(ScreensDropTest, DropsDockAtTheOuterEdgesOfTheScreenUnderTheMouse)
{
    const DropCase &c = GetParam();
    writeWinIni("[Quixbar]\nAxis=" + c.axis + "\nCol=100\nRow=100\n");
    start();
    dragBarTo(c.dropAt);
    EXPECT_EQ(QuixbarForm->pos(), c.dropped);
    EXPECT_EQ(BarAxis, QString::fromLatin1(c.axisAfter));
}

INSTANTIATE_TEST_SUITE_P(Rows, ScreensDropTest, ::testing::ValuesIn(dropCases),
                         testsupport::rowName<DropCase>);

// The offscreen platform with the screens above, whatever platform the environment names.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir folder;
    const QString configuration = folder.filePath(QStringLiteral("screens.json"));
    if (!folder.isValid() || !testsupport::writeFileBytes(configuration, ScreensConfiguration))
        return 2;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configuration));
    platform::Application app(argc, argv);
    return RUN_ALL_TESTS();
}
