// The bar's menu: how it opens, its texts, and its items against what the mouse does.
#include "launcher_fixture.h"
#include "support/table.h"

#include "launcher/BarKeys.h"
#include "launcher/Qx01.h"
#include "launcher/Qx02.h"
#include "launcher/Qx05.h"

#include "support/paths.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace launcher;
using namespace std::chrono_literals;

namespace {

class BarMenuTest : public LauncherTest
{
protected:
    static void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(code), modifiers);
    }

    static void closeMenu()
    {
        BarMenu->hide();
        ASSERT_TRUE(testsupport::waitUntil([] { return !BarMenu->isVisible(); }));
    }
};

// Where the bar ends and what Exit then stores.
struct Outcome
{
    QRect geometry;
    QString axis;
    QList<QRect> buttons;
    QByteArray winIni;

    bool operator==(const Outcome &) const = default;
};

void PrintTo(const Outcome &o, std::ostream *os)
{
    *os << o.geometry.x() << "," << o.geometry.y() << " " << o.geometry.width() << "x"
        << o.geometry.height() << " axis " << o.axis.toStdString() << " Win.Ini "
        << o.winIni.toStdString();
}

} // namespace

// Return or Space on the handle, the Menu key and Shift+F10 anywhere, and a right click on the
// handle open the menu; a drag with the right button does not.
TEST_F(BarMenuTest, WaysIntoTheMenu)
{
    startActive("[Quixbar]\nRow=200\nCol=300\n" + productSections(true, true, true, true));
    const auto opensWith = [&](const std::function<void()> &action) {
        action();
        const bool open = testsupport::waitUntil([] { return BarMenu->isVisible(); }, 2s);
        if (open)
            closeMenu();
        return open;
    };
    EXPECT_TRUE(opensWith([] {
        QuixbarForm->QBarBtn->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Return);
    }));
    EXPECT_TRUE(opensWith([] {
        QuixbarForm->QBarBtn->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Space);
    }));
    EXPECT_TRUE(opensWith([] {
        QuixbarForm->HelpButton->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Menu);
    }));
    EXPECT_TRUE(opensWith([] {
        QuixbarForm->ExitButton->setFocus(Qt::TabFocusReason);
        key(Qt::Key_F10, Qt::ShiftModifier);
    }));
    EXPECT_TRUE(opensWith([] {
        press({5, 5}, Qt::RightButton);
        release({5, 5}, Qt::RightButton);
    }));
    EXPECT_FALSE(opensWith([] {
        press({5, 5}, Qt::RightButton);
        move({25, 45}, Qt::RightButton);
        release({25, 45}, Qt::RightButton);
    }));
    EXPECT_EQ(QuixbarForm->pos(), QPoint(320, 240));
    EXPECT_TRUE(launches.empty());
    EXPECT_TRUE(helpRequests.empty());
    EXPECT_FALSE(app().terminated());
}

namespace {
struct TextCase
{
    const char *name;
    QByteArray language;
    QByteArray languageFile;
    QStringList texts;
};

class BarMenuTextTest : public BarMenuTest, public ::testing::WithParamInterface<TextCase>
{
};

const TextCase TextRows[] = {
    {"no language file gives english",
     "eng",
     "",
     {"&Move", "Dock at the &top", "Dock at the &left"}},
    {"an old language file gives english",
     "deu",
     "[deu]\nHint.HelpButton=Hilfe\n",
     {"&Move", "Dock at the &top", "Dock at the &left"}},
    {"the language file's own texts, literally",
     "xyz",
     "[xyz]\nCaption.MoveItem=Go <b>there</b>\nCaption.DockTopItem=Up\n"
     "Caption.DockLeftItem=&Left & right\n",
     {"Go <b>there</b>", "Up", "&Left & right"}},
};
} // namespace

// The items' texts come from Qx.Lng under keys of their own, in English where it lacks them.
TEST_P(BarMenuTextTest, ItemTexts)
{
    const TextCase &c = GetParam();
    writeLanguageFile(c.languageFile);
    startActive("[Quixbar]\nLanguage=" + c.language + "\n");
    EXPECT_EQ(QStringList({MoveItem->text(), DockTopItem->text(), DockLeftItem->text()}), c.texts);
    EXPECT_EQ(BarMenu->actions(), QList<QAction *>({MoveItem, DockTopItem, DockLeftItem}));
}

INSTANTIATE_TEST_SUITE_P(Rows, BarMenuTextTest, ::testing::ValuesIn(TextRows),
                         testsupport::rowName<TextCase>);

// Every shipped language has the menu's texts of its own.
TEST_F(BarMenuTest, ShippedLanguagesHaveTheMenuTexts)
{
    QStringList english;
    for (const char *language : {"eng", "deu", "fra"}) {
        SCOPED_TRACE(language);
        platform::exeFolderHook = [] { return testsupport::launcherDir() + '/'; };
        startActive("[Quixbar]\nLanguage=" + QByteArray(language) + "\n");
        const QStringList texts = {MoveItem->text(), DockTopItem->text(), DockLeftItem->text()};
        if (english.isEmpty())
            english = texts;
        else
            EXPECT_NE(texts, english);
        EXPECT_FALSE(texts.contains(QStringLiteral("Problem")));
        ResetLauncherForTests();
    }
}

namespace {
struct DockCase
{
    const char *name;
    QByteArray axis;
    bool allInstalled;
    QPoint start; // Col, Row
    enum Edge { Top, Left } edge;
};

class BarDockTest : public BarMenuTest, public ::testing::WithParamInterface<DockCase>
{
protected:
    Outcome run(const std::function<void()> &action)
    {
        const DockCase &c = GetParam();
        const bool all = c.allInstalled;
        const QByteArray winIni = "[Quixbar]\nRow=" + QByteArray::number(c.start.y())
            + "\nCol=" + QByteArray::number(c.start.x()) + "\nAxis=" + c.axis + "\n"
            + productSections(all, all, all, all);
        startActive(winIni);
        action();
        Outcome o;
        o.geometry = QuixbarForm->geometry();
        o.axis = BarAxis;
        for (const QWidget *stop : BarStops())
            o.buttons.append(stop->geometry());
        EXPECT_FALSE(PositionForm->isVisible());
        QuixbarForm->ExitButton->click();
        o.winIni = testsupport::readFileBytes(winIniPath());
        ResetLauncherForTests();
        return o;
    }
};

const DockCase DockRows[] = {
    {"row to the left", "H", true, {300, 200}, DockCase::Left},
    {"column to the top", "V", true, {300, 200}, DockCase::Top},
    {"row to the top", "H", false, {40, 500}, DockCase::Top},
    {"column to the left", "V", false, {700, 20}, DockCase::Left},
    {"other axis to the top", "X", true, {100, 100}, DockCase::Top},
    {"row beyond the left edge to the top", "H", true, {-12, 300}, DockCase::Top},
};
} // namespace

// "Dock at the top" and "Dock at the left" give what a mouse drop just beyond that edge gives:
// the same place, axis and buttons, and the same bytes in Win.Ini at Exit.
TEST_P(BarDockTest, MenuItemEqualsTheMouseDrop)
{
    const DockCase &c = GetParam();
    const Outcome byMouse = run([&] {
        const QPoint at = QuixbarForm->pos();
        dragBarTo(c.edge == DockCase::Top ? QPoint(at.x(), -1) : QPoint(-1, at.y()));
    });
    const Outcome byMenu
        = run([&] { (c.edge == DockCase::Top ? DockTopItem : DockLeftItem)->trigger(); });
    EXPECT_EQ(byMenu, byMouse);
    if (c.edge == DockCase::Top)
        EXPECT_EQ(byMenu.geometry.y(), 0);
    else
        EXPECT_EQ(byMenu.geometry.x(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, BarDockTest, ::testing::ValuesIn(DockRows),
                         testsupport::rowName<DockCase>);

// "Move" shows the ghost over the bar; the arrows move it 10 pixels, 1 with Ctrl; Escape takes
// it away and leaves the bar as it was.
TEST_F(BarMenuTest, MoveWithArrowsAndEscape)
{
    startActive("[Quixbar]\nRow=200\nCol=300\n" + productSections(true, true, true, true));
    QuixbarForm->QBarBtn->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([] { return BarMenu->isVisible(); }));
    QTest::keyClick(BarMenu, Qt::Key_Down);
    QTest::keyClick(BarMenu, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([] { return PositionForm->isVisible(); }));
    EXPECT_TRUE(KeyMoving);
    EXPECT_EQ(PositionForm->geometry(), QuixbarForm->geometry());
    key(Qt::Key_Right);
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::ControlModifier);
    key(Qt::Key_Up);
    key(Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(PositionForm->pos(), QPoint(319, 191));
    EXPECT_EQ(QuixbarForm->pos(), QPoint(300, 200));
    key(Qt::Key_Escape);
    EXPECT_FALSE(PositionForm->isVisible());
    EXPECT_FALSE(KeyMoving);
    EXPECT_EQ(QuixbarForm->geometry(), QRect(300, 200, 262, 22));
    EXPECT_EQ(BarAxis, QStringLiteral("H"));
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), QuixbarForm->DVButton);
}

// Return drops the ghost by the mouse's rules: an ordinary place moves the bar there, and past
// the top edge a column docks as a row.
TEST_F(BarMenuTest, MoveWithArrowsAndReturnDocksPastTheTop)
{
    startActive("[Quixbar]\nRow=15\nCol=300\nAxis=V\n" + productSections(true, true, true, true));
    MoveItem->trigger();
    key(Qt::Key_Left);
    key(Qt::Key_Return);
    EXPECT_FALSE(PositionForm->isVisible());
    EXPECT_EQ(QuixbarForm->geometry(), QRect(290, 15, 30, 190));
    MoveItem->trigger();
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Return);
    EXPECT_EQ(QuixbarForm->geometry(), QRect(290, 0, 262, 22));
    EXPECT_EQ(BarAxis, QStringLiteral("H"));
    EXPECT_EQ(PositionForm->size(), QuixbarForm->size());
    QuixbarForm->ExitButton->click();
    EXPECT_EQ(testsupport::readFileBytes(winIniPath()),
              "[Quixbar]\nRow=0\nCol=290\nAxis=H\n" + productSections(true, true, true, true));
}

// The ghost goes when the bar stops being active during a move from the keyboard.
TEST_F(BarMenuTest, MoveEndsWhenTheBarIsLeft)
{
    startActive("[Quixbar]\nRow=100\nCol=100\n");
    MoveItem->trigger();
    key(Qt::Key_Down);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(testsupport::waitUntil([] { return !PositionForm->isVisible(); }));
    EXPECT_FALSE(KeyMoving);
    EXPECT_EQ(QuixbarForm->pos(), QPoint(100, 100));
}

// A press of the mouse on the handle takes over a move begun from the keyboard: the keys are the
// bar's again afterwards.
TEST_F(BarMenuTest, MouseTakesOverAKeyboardMove)
{
    startActive("[Quixbar]\nRow=100\nCol=100\n" + productSections(true, false, false, false));
    MoveItem->trigger();
    key(Qt::Key_Down);
    press({5, 5});
    EXPECT_FALSE(KeyMoving);
    release({5, 5});
    EXPECT_FALSE(PositionForm->isVisible());
    EXPECT_EQ(QuixbarForm->pos(), QPoint(100, 100));
    QuixbarForm->QBarBtn->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), QuixbarForm->DVButton);
}
