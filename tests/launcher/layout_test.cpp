// Which buttons the bar and its ghost show, where each sits, and how large both forms are.
#include "launcher_fixture.h"
#include "support/table.h"

#include "launcher/Qx01.h"
#include "launcher/Qx05.h"

#include <QSize>

using namespace launcher;

namespace {

// Shown buttons are placed in this order; DVButton and ConfigButton both follow the copier flag.
const char *const placedOrder[] = {"DVButton",    "ConfigButton", "OCRButton",   "CabinetButton",
                                   "PhoneButton", "HelpButton",   "AboutButton", "ExitButton"};

struct Expected
{
    const char *name;
    bool shown;
    QPoint at; // checked only when shown
};

// Checks one form against the expected buttons and size.
void expectForm(QWidget *form, const std::vector<Expected> &buttons, const QSize &size,
                const std::string &row)
{
    // Every failure is labelled with the row and the form's name, so bar and ghost failures stay
    // distinct.
    SCOPED_TRACE(row + " on " + form->objectName().toStdString());
    EXPECT_EQ(form->size(), size);
    auto *handle = LauncherTest::button(form, "QBarBtn");
    // The handle is expected at (1,1), 29x21, whatever the axis or the products.
    EXPECT_EQ(handle->geometry(), QRect(1, 1, 29, 21));
    EXPECT_FALSE(handle->isHidden());
    for (const Expected &want : buttons) {
        auto *button = LauncherTest::button(form, want.name);
        ASSERT_NE(button, nullptr);
        // Hidden buttons must still exist and keep the 29x21 size; only their position goes
        // unchecked.
        EXPECT_EQ(!button->isHidden(), want.shown) << want.name;
        EXPECT_EQ(button->size(), QSize(29, 21)) << want.name;
        if (want.shown) {
            EXPECT_EQ(button->pos(), want.at) << want.name;
        }
    }
}

} // namespace

namespace {
// An axis and a set of installed products (one bit each: copier, OCR, cabinet, telephone).
class InstalledSetTest : public LauncherTest,
                         public ::testing::WithParamInterface<std::tuple<const char *, int>>
{
};
} // namespace

// Every installed set, in a row and in a column: the installed buttons close up in their fixed
// order, nothing else shows, and the ghost has the bar's shape.
TEST_P(InstalledSetTest, EveryInstalledSetInBothAxes)
{
    const auto [axis, set] = GetParam();
    // Example: set 5 is copier and cabinet.
    const bool copier = set & 1, ocr = set & 2, cabinet = set & 4, phone = set & 8;
    const bool row = QByteArray(axis) == "H";
    writeWinIni("[Quixbar]\nAxis=" + QByteArray(axis) + "\n"
                + productSections(copier, ocr, cabinet, phone));
    startHidden();
    // The copier's flag appears twice because the configuration button shows only with it; Help,
    // About and Exit always show.
    const bool installed[] = {copier, copier, ocr, cabinet, phone, true, true, true};
    std::vector<Expected> buttons;
    int place = 0;
    for (int i = 0; i < 8; ++i) {
        const QPoint at = row ? QPoint(30 + 29 * place, 1) : QPoint(1, 22 + 21 * place);
        buttons.push_back({placedOrder[i], installed[i], at});
        // A hidden button is given the next free cell but does not take it up. Example for a row
        // with set 0: Help at (30,1), About (59,1), Exit (88,1).
        place += installed[i] ? 1 : 0;
    }
    // A 30-pixel handle cell plus 29 per placed button in a row, or 22 plus 21 per button in a
    // column; set 15 in a row places 8, giving 262x22.
    const QSize size = row ? QSize(30 + 29 * place, 22) : QSize(30, 22 + 21 * place);
    const std::string name = std::string("axis ") + axis + " set " + std::to_string(set);
    expectForm(QuixbarForm, buttons, size, name);
    expectForm(PositionForm, buttons, size, name);
    // Win.Ini here has no Row or Col, and the bar is expected at (25,0).
    EXPECT_EQ(QuixbarForm->pos(), QPoint(25, 0)) << name;
}

// Two axes times sixteen sets give 32 instances, named like AxisHSet5.
INSTANTIATE_TEST_SUITE_P(Sets, InstalledSetTest,
                         ::testing::Combine(::testing::Values("H", "V"), ::testing::Range(0, 16)),
                         [](const ::testing::TestParamInfo<std::tuple<const char *, int>> &row) {
                             return std::string("Axis") + std::get<0>(row.param) + "Set"
                                 + std::to_string(std::get<1>(row.param));
                         });

namespace {

struct ShapeCase
{
    const char *name;
    QByteArray winIni;
    std::vector<Expected> buttons;
    QSize size;

    // This makes gtest print a failing parameter by its name.
    friend void PrintTo(const ShapeCase &row, std::ostream *out) { *out << row.name; }
};

std::vector<ShapeCase> shapeCases()
{
    const QByteArray all = productSections(true, true, true, true);
    const QByteArray none = productSections(false, false, false, false);
    // Each row lists only the buttons it checks. Only an exact "H" is a row, as the rows for "h",
    // an empty value and "X" show, while a missing Axis entry gives a row.
    return {
        {"all in a row",
         "[Quixbar]\nAxis=H\n" + all,
         {{"DVButton", true, {30, 1}},
          {"ConfigButton", true, {59, 1}},
          {"OCRButton", true, {88, 1}},
          {"CabinetButton", true, {117, 1}},
          {"PhoneButton", true, {146, 1}},
          {"HelpButton", true, {175, 1}},
          {"AboutButton", true, {204, 1}},
          {"ExitButton", true, {233, 1}}},
         {262, 22}},
        {"all in a column",
         "[Quixbar]\nAxis=V\n" + all,
         {{"DVButton", true, {1, 22}},
          {"ConfigButton", true, {1, 43}},
          {"OCRButton", true, {1, 64}},
          {"CabinetButton", true, {1, 85}},
          {"PhoneButton", true, {1, 106}},
          {"HelpButton", true, {1, 127}},
          {"AboutButton", true, {1, 148}},
          {"ExitButton", true, {1, 169}}},
         {30, 190}},
        {"none in a row",
         "[Quixbar]\nAxis=H\n" + none,
         {{"DVButton", false, {}},
          {"HelpButton", true, {30, 1}},
          {"AboutButton", true, {59, 1}},
          {"ExitButton", true, {88, 1}}},
         {117, 22}},
        {"none in a column",
         "[Quixbar]\nAxis=V\n" + none,
         {{"HelpButton", true, {1, 22}},
          {"AboutButton", true, {1, 43}},
          {"ExitButton", true, {1, 64}}},
         {30, 85}},
        {"only the telephone in a row",
         "[Quixbar]\nAxis=H\n" + productSections(false, false, false, true),
         {{"PhoneButton", true, {30, 1}}, {"HelpButton", true, {59, 1}}},
         {146, 22}},
        {"OCR and cabinet in a column",
         "[Quixbar]\nAxis=V\n" + productSections(false, true, true, false),
         {{"OCRButton", true, {1, 22}}, {"CabinetButton", true, {1, 43}}},
         {30, 127}},
        {"only the copier: configuration right after it",
         "[Quixbar]\nAxis=H\n" + productSections(true, false, false, false),
         {{"DVButton", true, {30, 1}},
          {"ConfigButton", true, {59, 1}},
          {"HelpButton", true, {88, 1}}},
         {175, 22}},
        {"lower-case h is a column",
         "[Quixbar]\nAxis=h\n" + none,
         {{"HelpButton", true, {1, 22}}},
         {30, 85}},
        {"empty axis is a column",
         "[Quixbar]\nAxis=\n" + none,
         {{"HelpButton", true, {1, 22}}},
         {30, 85}},
        {"axis X is a column",
         "[Quixbar]\nAxis=X\n" + all,
         {{"ExitButton", true, {1, 169}}},
         {30, 190}},
        {"no axis entry is a row",
         "[Quixbar]\nRow=3\n" + all,
         {{"ExitButton", true, {233, 1}}},
         {262, 22}},
    };
}

class LauncherShapeTest : public LauncherTest, public ::testing::WithParamInterface<ShapeCase>
{
};

} // namespace

// The bars users know by sight, spelt out: every product, none, and a few single products.
TEST_P(LauncherShapeTest, KnownBarShapes)
{
    const ShapeCase &c = GetParam();
    writeWinIni(c.winIni);
    startHidden();
    expectForm(QuixbarForm, c.buttons, c.size, c.name);
    // The ghost is expected to have the same buttons and size as the bar.
    expectForm(PositionForm, c.buttons, c.size, c.name);
}

INSTANTIATE_TEST_SUITE_P(Rows, LauncherShapeTest, ::testing::ValuesIn(shapeCases()),
                         testsupport::rowName<ShapeCase>);

// A second placement after a change of axis keeps both forms' corners and reshapes them.
TEST_F(LauncherTest, ArrangeButtonsKeepsPositionAndFollowsAxis)
{
    // Col gives x and Row gives y, so the bar starts at (70,40).
    writeWinIni("[Quixbar]\nAxis=H\nRow=40\nCol=70\n" + productSections(true, true, true, true));
    startHidden();
    // The ghost is moved away from the bar, so the checks below show that ArrangeButtons keeps
    // each form's own corner.
    PositionForm->move(300, 200);
    ASSERT_EQ(QuixbarForm->size(), QSize(262, 22));
    // BarAxis is set directly, so Win.Ini is not read again.
    BarAxis = "V";
    QuixbarForm->ArrangeButtons();
    EXPECT_EQ(QuixbarForm->pos(), QPoint(70, 40));
    EXPECT_EQ(QuixbarForm->size(), QSize(30, 190));
    EXPECT_EQ(PositionForm->pos(), QPoint(300, 200));
    EXPECT_EQ(PositionForm->size(), QSize(30, 190));
    EXPECT_EQ(QuixbarForm->ExitButton->pos(), QPoint(1, 169));
    EXPECT_EQ(PositionForm->ExitButton->pos(), QPoint(1, 169));
    EXPECT_EQ(StepLeft, 0);
    EXPECT_EQ(StepTop, 21);
    EXPECT_EQ(NextLeft, 1);
    // In a column each step moves down 21 and not sideways; the next free cell is under Exit: 169
    // + 21 = 190.
    EXPECT_EQ(NextTop, 190);
}
