// The strip of the desktop the docked bar asks to keep free, for each edge, axis and screen
// layout, with Reserve Space on or off.
#include "support/table.h"

#include "launcher/Screens.h"

#include <QList>
#include <QRect>

#include <gtest/gtest.h>

#include <optional>

using namespace launcher;

namespace {

// One 1920x1080 screen, so a top strip can span x 0 to 1919 at most.
const QList<QRect> oneScreen {{0, 0, 1920, 1080}};
const QList<QRect> sideBySide {{0, 0, 1280, 800}, {1280, 0, 1024, 600}};
// The right screen starts 200 pixels down, so a row at its top needs a strip 200 + 22 = 222 high,
// counted from the desktop's top.
const QList<QRect> lowerScreenOnRight {{0, 0, 1280, 800}, {1280, 200, 1024, 600}};
// The screens meet at y 800, an inner edge, where the cases expect no strip.
const QList<QRect> stacked {{0, 0, 1280, 800}, {0, 800, 1280, 1024}};
// The desktop starts left of the primary screen, as Qt may report it.
const QList<QRect> screenOnLeft {{0, 0, 1024, 768}, {-1280, 0, 1280, 1024}};

// The expected top strip: width pixels high, from startX to endX with both ends included, so a
// 262-wide row at x 100 gives top(22, 100, 361), as 100 + 262 - 1 = 361.
platform::Strut top(int width, int startX, int endX)
{
    platform::Strut strut;
    strut.top = width;
    strut.topStartX = startX;
    strut.topEndX = endX;
    return strut;
}

// The expected left strip, ends included like top(): column(0, 100) gives left(30, 100, 289), as
// 100 + 190 - 1 = 289.
platform::Strut left(int width, int startY, int endY)
{
    platform::Strut strut;
    strut.left = width;
    strut.leftStartY = startY;
    strut.leftEndY = endY;
    return strut;
}

// One row of the table, with nullopt in expected wherever the bar should ask for no strip at all.
struct StrutCase
{
    const char *name;
    QRect bar;
    const char *axis;
    QList<QRect> screens;
    bool reserve;
    std::optional<platform::Strut> expected;

    // Makes gtest print only the case's name when a row fails.
    friend void PrintTo(const StrutCase &c, std::ostream *out) { *out << c.name; }
};

// A horizontal bar, 262 wide and 22 high.
QRect row(int x, int y)
{
    return {x, y, 262, 22};
}
// A vertical bar, 30 wide and 190 high.
QRect column(int x, int y)
{
    return {x, y, 30, 190};
}

// Clipped cases: row(-5, 0) starts at 0 and ends at -5 + 261 = 256, and row(1800, 0) ends at 1919
// rather than 2061. With screenOnLeft, top(22, 1280, 1541) counts x from the desktop's left edge
// at -1280.
const StrutCase strutCases[] = {
    {"a row at the top", row(100, 0), "H", oneScreen, true, top(22, 100, 361)},
    {"a row at the top with Reserve Space off", row(100, 0), "H", oneScreen, false, std::nullopt},
    {"a row a pixel below the top", row(100, 1), "H", oneScreen, true, std::nullopt},
    {"a row at the left edge", row(0, 100), "H", oneScreen, true, std::nullopt},
    {"a row in the top-left corner, partly off", row(-5, 0), "H", oneScreen, true, top(22, 0, 256)},
    {"a row at the top, partly past the right end", row(1800, 0), "H", oneScreen, true,
     top(22, 1800, 1919)},
    {"a column at the left", column(0, 100), "V", oneScreen, true, left(30, 100, 289)},
    {"a column at the left with Reserve Space off", column(0, 100), "V", oneScreen, false,
     std::nullopt},
    {"a column of another axis at the left", column(0, 100), "X", oneScreen, true,
     left(30, 100, 289)},
    {"a column at the top", column(100, 0), "V", oneScreen, true, std::nullopt},
    {"a row in the middle", row(500, 500), "H", oneScreen, true, std::nullopt},
    {"side by side: a row at the second screen's top", row(1400, 0), "H", sideBySide, true,
     top(22, 1400, 1661)},
    {"side by side: a column at the inner edge", column(1280, 100), "V", sideBySide, true,
     std::nullopt},
    {"side by side: a column at the desktop's left", column(0, 100), "V", sideBySide, true,
     left(30, 100, 289)},
    {"unaligned: a row at the lower screen's top", row(1500, 200), "H", lowerScreenOnRight, true,
     top(222, 1500, 1761)},
    {"unaligned: a column at the lower screen's inner edge", column(1280, 300), "V",
     lowerScreenOnRight, true, std::nullopt},
    {"stacked: a row at the inner edge", row(100, 800), "H", stacked, true, std::nullopt},
    {"stacked: a column at the lower screen's left", column(0, 900), "V", stacked, true,
     left(30, 900, 1089)},
    {"desktop left of the primary: a column at its left", column(-1280, 100), "V", screenOnLeft,
     true, left(30, 100, 289)},
    {"desktop left of the primary: a row at the primary's top", row(0, 0), "H", screenOnLeft, true,
     top(22, 1280, 1541)},
    {"desktop left of the primary: a column at the primary's inner edge", column(0, 100), "V",
     screenOnLeft, true, std::nullopt},
    {"no screens", row(100, 0), "H", {}, true, std::nullopt},
};

class StrutTest : public ::testing::TestWithParam<StrutCase>
{
};

} // namespace

TEST_P(StrutTest, StripKeptFree)
{
    const StrutCase &c = GetParam();
    // The whole optional is compared, so a strut returned where none is expected fails as well.
    EXPECT_EQ(BarStrut(c.bar, QString::fromLatin1(c.axis), c.screens, c.reserve), c.expected);
}

// Each case runs as its own test, named through testsupport::rowName.
INSTANTIATE_TEST_SUITE_P(Rows, StrutTest, ::testing::ValuesIn(strutCases),
                         testsupport::rowName<StrutCase>);
