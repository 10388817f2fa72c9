// Dragging the bar by its move handle: the ghost follows the mouse, the bar jumps to the drop,
// and a drop beyond the desktop's top or left edge docks it there.
#include "launcher_fixture.h"
#include "support/table.h"

#include "launcher/Qx01.h"
#include "launcher/Qx05.h"

#include <QGuiApplication>
#include <QRect>

#include <algorithm>

using namespace launcher;

namespace {

// One scripted mouse action in a drag; the switch in DragAndDock picks the checks for it from
// what, and the helpers below build it by aggregate initialisation in field order, so the order of
// these fields matters.
struct Step
{
    // ClampGhost: a window manager keeps the ghost on the screen, as some do with any window.
    // Lost: the mouse is taken away mid-drag (see lostRelease() and deactivate() below).
    // Ignored: a move or a release that must change nothing.
    enum Kind { Down, MoveTo, ClampGhost, Up, Lost, Ignored } what;
    // Used by press, move and release; clampGhost() and deactivate() leave it at (0, 0).
    QPoint at; // relative to the move handle
    // For an Ignored step this also picks the action: NoButton sends a move, any other button
    // sends a release.
    Qt::MouseButton button = Qt::LeftButton;
    // After a move: where the ghost must be, relative to the bar's position when the drag began.
    QPoint ghostOffset = {};
    // Read only by Lost and Ignored steps. For Lost, NoButton sends a buttonless move and any
    // other value deactivates the application instead; for Ignored it is the button state sent
    // with the move.
    Qt::MouseButtons held = Qt::LeftButton; // during a move
};

Step down(QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // ghostOffset and held keep their defaults, so a press carries the left button as held.
    return {Step::Down, at, button};
}
Step moveTo(QPoint at, QPoint ghostOffset)
{
    // Every tracked move in the table is made with the left button held.
    return {Step::MoveTo, at, Qt::LeftButton, ghostOffset};
}
Step up(QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    return {Step::Up, at, button};
}
Step clampGhost()
{
    // No point is needed: the test moves the ghost itself, to emulate a window manager.
    return {Step::ClampGhost, {}};
}
// The button went up where the program never heard of it: the next move comes with none held.
Step lostRelease(QPoint at)
{
    // held NoButton routes this Lost step to a move with no button, rather than to deactivation.
    return {Step::Lost, at, Qt::NoButton, {}, Qt::NoButton};
}
// Another program takes the pointer and the focus with it: this one becomes inactive.
Step deactivate()
{
    // held LeftButton (not NoButton) routes this Lost step to the application-inactive signal; the
    // point is not used.
    return {Step::Lost, {}, Qt::NoButton, {}, Qt::LeftButton};
}
Step ignoredMove(QPoint at, Qt::MouseButtons held)
{
    // button NoButton makes the Ignored step send a move with the given buttons held.
    return {Step::Ignored, at, Qt::NoButton, {}, held};
}
Step ignoredUp(QPoint at)
{
    // button LeftButton makes the Ignored step send a release at the point.
    return {Step::Ignored, at, Qt::LeftButton};
}

// One row of the drag table: the stored settings and screens, a script of steps, and the bar's
// expected end state.
struct DragCase
{
    // Shown as the test's row name by testsupport::rowName.
    const char *name;
    // Written as Axis= in Win.Ini; H, V and the unknown X are all used.
    QByteArray axis;
    // Passed as all four product flags, so either every product section is written or none; with
    // none a row is 117 wide instead of 262.
    bool allInstalled;
    // x is written as Col and y as Row; negative values are allowed and test docking on a mere
    // click.
    QPoint start; // Col, Row in Win.Ini
    // Returned unchanged by ScreenLayoutHook during the test.
    QList<QRect> screens; // the primary first
    std::vector<Step> steps;
    // Where the bar must end; for a cancelled drag this equals start.
    QPoint dropped;
    QByteArray axisAfter;
    // A row is 262x22 and a column 30x190 with everything installed, whatever the screen.
    QSize sizeAfter;
    // True when the ghost was visible after any step; a click with no move never shows it.
    bool ghostEverShown;
};

// A single screen whose origin is the desktop's top-left corner.
const QList<QRect> oneScreen {{0, 0, 1920, 1080}};
// A second screen left of the primary one, one above it, and a smaller one right of it, lower.
// Only the desktop's outer edges dock: between two screens a drop only moves the bar.
const QList<QRect> screenOnLeft {{0, 0, 1920, 1080}, {-1280, 0, 1280, 1080}};
// The upper screen's top is at -1024, so a top dock beyond it lands at y = -1024.
const QList<QRect> screenAbove {{0, 0, 1920, 1080}, {0, -1024, 1920, 1024}};
// The right screen starts at y 200, so above that screen the desktop's top edge is 200, not 0.
const QList<QRect> lowerScreenOnRight {{0, 0, 1280, 800}, {1280, 200, 1024, 600}};
// Two screens side by side with their tops aligned, and two stacked.
const QList<QRect> sideBySide {{0, 0, 1280, 800}, {1280, 0, 1024, 600}};
// The lower screen starts at y 800; the boundary between the screens is not a desktop edge.
const QList<QRect> stacked {{0, 0, 1280, 800}, {0, 800, 1280, 1024}};

} // namespace

namespace {

// Drop position is the bar's start plus the mouse's travel since the press, taken from the last
// move rather than from the release point: in "release elsewhere" the release is at +90,+90 yet
// the bar lands at 240,160. A drop strictly past a left or top desktop edge clamps to it and sets
// the axis (left to V, top to H); exactly 0,0 stays V, and the top rule wins in a corner, so
// -5,-105 ends at -5,0 as a row.
std::vector<DragCase> dragCases()
{
    // Steps are given relative to the handle, so each ghostOffset equals the mouse's travel from
    // this grip point.
    const QPoint g(5, 5); // grip point on the handle
    // In "second button down" the right press at (10, 5) becomes the new grip, so the move to (30,
    // 5) gives an offset of 20 and a drop at 220,100.
    return {
        {"click without a move",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), up(g)},
         {200, 100},
         "H",
         {262, 22},
         false},
        {"plain move",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(10, 3), {10, 3}), moveTo(g + QPoint(40, 60), {40, 60}),
          up(g + QPoint(40, 60))},
         {240, 160},
         "H",
         {262, 22},
         true},
        {"release elsewhere than the last move",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(40, 60), {40, 60}), up(g + QPoint(90, 90))},
         {240, 160},
         "H",
         {262, 22},
         true},
        {"row dropped at top -1 stays a row",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(0, -101), {0, -101}), up(g + QPoint(0, -101))},
         {200, 0},
         "H",
         {262, 22},
         true},
        {"column dropped at top -30 becomes a row",
         "V",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(0, -130), {0, -130}), up(g + QPoint(0, -130))},
         {200, 0},
         "H",
         {262, 22},
         true},
        {"row dropped at left -5 becomes a column",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(-205, 0), {-205, 0}), up(g + QPoint(-205, 0))},
         {0, 100},
         "V",
         {30, 190},
         true},
        {"column dropped at left -5 stays a column",
         "V",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(-205, 0), {-205, 0}), up(g)},
         {0, 100},
         "V",
         {30, 190},
         true},
        {"top-left corner: only the top rule, left stays negative",
         "V",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(-205, -105), {-205, -105}), up(g)},
         {-5, 0},
         "H",
         {262, 22},
         true},
        {"exactly 0, 0 does not dock",
         "V",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(-200, -100), {-200, -100}), up(g)},
         {0, 0},
         "V",
         {30, 190},
         true},
        {"beyond the right and bottom edges the bar stays",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(1800, 1000), {1800, 1000}), up(g)},
         {2000, 1100},
         "H",
         {262, 22},
         true},
        {"axis X at the top only moves the bar",
         "X",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(0, -110), {0, -110}), up(g)},
         {200, 0},
         "X",
         {30, 190},
         true},
        {"axis X at the left only moves the bar",
         "X",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(-210, 0), {-210, 0}), up(g)},
         {0, 100},
         "X",
         {30, 190},
         true},
        {"nothing installed, column docked at the top",
         "V",
         false,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(0, -150), {0, -150}), up(g)},
         {200, 0},
         "H",
         {117, 22},
         true},
        {"stored negative row docks on a mere click",
         "H",
         true,
         {50, -20},
         oneScreen,
         {down(g), up(g)},
         {50, 0},
         "H",
         {262, 22},
         false},
        {"stored negative column docks a row as a column on a mere click",
         "H",
         true,
         {-12, 300},
         oneScreen,
         {down(g), up(g)},
         {0, 300},
         "V",
         {30, 190},
         false},
        {"second button down starts over from the bar",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(50, 0), {50, 0}), down({10, 5}, Qt::RightButton),
          moveTo({30, 5}, {20, 0}), up({30, 5}, Qt::RightButton), up({30, 5})},
         {220, 100},
         "H",
         {262, 22},
         true},
        {"any mouse button drags",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g, Qt::MiddleButton), moveTo(g + QPoint(7, 8), {7, 8}),
          up(g + QPoint(7, 8), Qt::MiddleButton)},
         {207, 108},
         "H",
         {262, 22},
         true},
        {"two screens: a drop with the mouse on the left screen moves there",
         "H",
         true,
         {200, 100},
         screenOnLeft,
         {down(g), moveTo(g + QPoint(-400, 0), {-400, 0}), up(g + QPoint(-400, 0))},
         {-200, 100},
         "H",
         {262, 22},
         true},
        {"two screens: past the primary's left edge onto the left screen a row stays",
         "H",
         true,
         {200, 100},
         screenOnLeft,
         {down(g), moveTo(g + QPoint(-205, 0), {-205, 0}), up(g + QPoint(-205, 0))},
         {-5, 100},
         "H",
         {262, 22},
         true},
        {"two screens: beyond the left screen's left edge docks there",
         "H",
         true,
         {200, 100},
         screenOnLeft,
         {down(g), moveTo(g + QPoint(-1500, 0), {-1500, 0}), up(g + QPoint(-1500, 0))},
         {-1280, 100},
         "V",
         {30, 190},
         true},
        {"two screens: a drop with the mouse on the screen above moves there",
         "V",
         true,
         {200, 100},
         screenAbove,
         {down(g), moveTo(g + QPoint(0, -150), {0, -150}), up(g + QPoint(0, -150))},
         {200, -50},
         "V",
         {30, 190},
         true},
        {"two screens: beyond the upper screen's top edge docks there",
         "V",
         true,
         {200, 100},
         screenAbove,
         {down(g), moveTo(g + QPoint(0, -1200), {0, -1200}), up(g + QPoint(0, -1200))},
         {200, -1024},
         "H",
         {262, 22},
         true},
        {"side by side: a row carried across the boundary stays a row",
         "H",
         true,
         {1000, 300},
         sideBySide,
         {down(g), moveTo(g + QPoint(276, 0), {276, 0}), up(g + QPoint(276, 0))},
         {1276, 300},
         "H",
         {262, 22},
         true},
        {"side by side: beyond the desktop's left edge a row docks as a column",
         "H",
         true,
         {200, 300},
         sideBySide,
         {down(g), moveTo(g + QPoint(-300, 0), {-300, 0}), up(g + QPoint(-300, 0))},
         {0, 300},
         "V",
         {30, 190},
         true},
        {"side by side: beyond the second screen's top edge a column docks as a row",
         "V",
         true,
         {1500, 300},
         sideBySide,
         {down(g), moveTo(g + QPoint(0, -400), {0, -400}), up(g + QPoint(0, -400))},
         {1500, 0},
         "H",
         {262, 22},
         true},
        {"stacked: a column carried up across the boundary stays a column",
         "V",
         true,
         {300, 1000},
         stacked,
         {down(g), moveTo(g + QPoint(0, -203), {0, -203}), up(g + QPoint(0, -203))},
         {300, 797},
         "V",
         {30, 190},
         true},
        {"stacked: beyond the lower screen's left edge a row docks as a column",
         "H",
         true,
         {200, 1000},
         stacked,
         {down(g), moveTo(g + QPoint(-300, 0), {-300, 0}), up(g + QPoint(-300, 0))},
         {0, 1000},
         "V",
         {30, 190},
         true},
        {"unaligned: a row carried onto the lower screen across the boundary stays a row",
         "H",
         true,
         {1000, 300},
         lowerScreenOnRight,
         {down(g), moveTo(g + QPoint(276, 0), {276, 0}), up(g + QPoint(276, 0))},
         {1276, 300},
         "H",
         {262, 22},
         true},
        {"two screens: the top edge of a lower screen docks",
         "V",
         true,
         {1500, 400},
         lowerScreenOnRight,
         {down(g), moveTo(g + QPoint(0, -202), {0, -202}), up(g + QPoint(0, -202))},
         {1500, 200},
         "H",
         {262, 22},
         true},
        {"ghost kept on the screen by a window manager: the drop still docks",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(-300, -20), {-300, -20}), clampGhost(),
          up(g + QPoint(-300, -20))},
         {0, 80},
         "V",
         {30, 190},
         true},
        {"release never heard of: the next move calls the drag off",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(40, 60), {40, 60}), lostRelease(g + QPoint(80, 80)),
          ignoredMove(g + QPoint(120, 90), Qt::NoButton)},
         {200, 100},
         "H",
         {262, 22},
         true},
        {"release never heard of beyond the top edge: no dock, the axis stays",
         "V",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(0, -130), {0, -130}), lostRelease(g + QPoint(0, -130))},
         {200, 100},
         "V",
         {30, 190},
         true},
        {"deactivated beyond the left edge: no dock, and the late release drops nothing",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(-205, 0), {-205, 0}), deactivate(),
          ignoredMove(g + QPoint(-300, 10), Qt::LeftButton), ignoredUp(g + QPoint(-300, 10))},
         {200, 100},
         "H",
         {262, 22},
         true},
        {"deactivated before any move: a stored negative row is not docked either",
         "H",
         true,
         {50, -20},
         oneScreen,
         {down(g), deactivate(), ignoredUp(g)},
         {50, -20},
         "H",
         {262, 22},
         false},
        {"a drag after a lost one works as ever",
         "H",
         true,
         {200, 100},
         oneScreen,
         {down(g), moveTo(g + QPoint(40, 60), {40, 60}), lostRelease(g), down(g),
          moveTo(g + QPoint(10, 3), {10, 3}), up(g + QPoint(10, 3))},
         {210, 103},
         "H",
         {262, 22},
         true},
    };
}

// Joins the launcher fixture to gtest's parameter interface so each DragCase runs as its own test.
class LauncherDragTest : public LauncherTest, public ::testing::WithParamInterface<DragCase>
{
};

} // namespace

// Each row: a bar, a mouse path on its handle, and where and in what shape the bar ends.
TEST_P(LauncherDragTest, DragAndDock)
{
    // Reference to the row gtest holds for this test.
    const DragCase &c = GetParam();
    // Builds Win.Ini with Axis, Col and Row before start(), so the launcher reads the row's shape
    // and position when it starts.
    writeWinIni("[Quixbar]\nAxis=" + c.axis + "\nCol=" + QByteArray::number(c.start.x())
                + "\nRow=" + QByteArray::number(c.start.y()) + "\n"
                + productSections(c.allInstalled, c.allInstalled, c.allInstalled, c.allInstalled));
    // Captures c by reference, so the hook yields this row's screens.
    ScreenLayoutHook = [&] { return c.screens; };
    start();
    // The bar's place after start-up; ghost offsets and the "bar did not move" checks are measured
    // from it, e.g. (50, -20) for a stored negative row.
    const QPoint origin = QuixbarForm->pos();
    bool ghostShown = false;
    for (const Step &s : c.steps) {
        switch (s.what) {
        case Step::Down:
            press(s.at, s.button);
            // A press alone starts the drag, before any move.
            EXPECT_TRUE(Dragging);
            // Placed over the bar and sized like it, but not shown yet.
            EXPECT_EQ(PositionForm->pos(), QuixbarForm->pos());
            // The ghost already matches the bar's geometry at press time.
            EXPECT_EQ(PositionForm->size(), QuixbarForm->size());
            break;
        case Step::MoveTo:
            move(s.at);
            // The first move shows the ghost, so ghostShown becomes true here.
            EXPECT_TRUE(PositionForm->isVisible());
            EXPECT_EQ(PositionForm->pos(), origin + s.ghostOffset);
            // The bar itself stays put until the drop.
            EXPECT_EQ(QuixbarForm->pos(), origin); // the bar waits for the drop
            break;
        case Step::ClampGhost:
            // Clamps the ghost to x, y >= 0. From 200,100 a move of -300,-20 puts it at -100,80,
            // clamped to 0,80; the drop still docks as a column, which 0 alone would not do, so
            // the drop is taken from the mouse and not from the ghost.
            PositionForm->move(std::max(PositionForm->x(), 0), std::max(PositionForm->y(), 0));
            break;
        case Step::Up:
            release(s.at, s.button);
            // A release of any button ends the drag; in the two-button row, Dragging is checked
            // false after the right release too.
            EXPECT_FALSE(Dragging);
            break;
        case Step::Lost:
            // held decides the way the mouse is lost: a buttonless move, or the application
            // turning inactive.
            if (s.held == Qt::NoButton)
                move(s.at, Qt::NoButton);
            else
                Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
            // Whichever way it is lost, the drag is cancelled at once: no ghost, the handle not
            // shown pressed, and the bar back at its origin with no dock.
            EXPECT_FALSE(Dragging);
            EXPECT_FALSE(PositionForm->isVisible());
            EXPECT_FALSE(QuixbarForm->QBarBtn->isDown());
            EXPECT_EQ(QuixbarForm->pos(), origin);
            break;
        case Step::Ignored:
            // button decides between a move and a release; either must leave the cancelled state
            // unchanged.
            if (s.button == Qt::NoButton)
                move(s.at, s.held);
            else
                release(s.at, s.button);
            EXPECT_FALSE(Dragging);
            EXPECT_FALSE(PositionForm->isVisible());
            EXPECT_EQ(QuixbarForm->pos(), origin);
            break;
        }
        // Sampled after every step, so a ghost shown only mid-drag still counts.
        ghostShown = ghostShown || PositionForm->isVisible();
    }
    EXPECT_EQ(ghostShown, c.ghostEverShown);
    // Checked after the whole script; for cancelled rows this is start.
    EXPECT_EQ(QuixbarForm->pos(), c.dropped);
    // BarAxis holds the axis as text, so the expected bytes are compared as a Latin-1 string.
    EXPECT_EQ(BarAxis, QString::fromLatin1(c.axisAfter));
    EXPECT_EQ(QuixbarForm->size(), c.sizeAfter);
    EXPECT_FALSE(PositionForm->isVisible());
    // After the drop the ghost takes the bar's new size and button layout, so the next drag starts
    // with a matching ghost even after an axis change.
    EXPECT_EQ(PositionForm->size(), QuixbarForm->size());
    EXPECT_EQ(PositionForm->ExitButton->pos(), QuixbarForm->ExitButton->pos());
    // The bar stays shown through every script.
    EXPECT_TRUE(QuixbarForm->isVisible());
}

// Runs every row of dragCases(), naming each test after the row's name field.
INSTANTIATE_TEST_SUITE_P(Rows, LauncherDragTest, ::testing::ValuesIn(dragCases()),
                         testsupport::rowName<DragCase>);

// Moves of the mouse over the handle without a button held do nothing to either form.
TEST_F(LauncherTest, HoverMovesDoNothing)
{
    // Without Axis the default shape applies; only the position matters here.
    writeWinIni("[Quixbar]\nCol=200\nRow=100\n");
    start();
    // Moves with no button held, first over the handle and then far off it.
    move({10, 10}, Qt::NoButton);
    move({400, 400}, Qt::NoButton);
    EXPECT_FALSE(Dragging);
    EXPECT_FALSE(PositionForm->isVisible());
    // The bar stays at the stored Col, Row, so hovering neither starts a drag nor moves the bar.
    EXPECT_EQ(QuixbarForm->pos(), QPoint(200, 100));
}
