// The bar worked from the keyboard: its stops and keys, Return and Space as clicks, the focus
// frame, Escape, and what screen readers learn of it.
#include "launcher_fixture.h"
#include "support/table.h"

#include "launcher/BarKeys.h"
#include "launcher/Qx01.h"
#include "launcher/Qx02.h"
#include "launcher/Qx03.h"
#include "launcher/Qx05.h"

#include "platform/activation.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QTest>

using namespace launcher;

namespace {

class BarKeyboardTest : public LauncherTest
{
protected:
    static void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget()
                                                      : static_cast<QWidget *>(QuixbarForm);
        QTest::keyClick(target, Qt::Key(code), modifiers);
    }

    static QString focused()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
    }
};

struct KeyCase
{
    const char *name;
    QByteArray axis;
    bool allInstalled;
    const char *before;
    int key;
    Qt::KeyboardModifiers modifiers;
    const char *after;
};

class BarKeyTableTest : public BarKeyboardTest, public ::testing::WithParamInterface<KeyCase>
{
};

constexpr auto None = Qt::NoModifier;

const KeyCase KeyRows[] = {
    {"row right from the handle", "H", true, "QBarBtn", Qt::Key_Right, None, "DVButton"},
    {"row down as right", "H", true, "ConfigButton", Qt::Key_Down, None, "OCRButton"},
    {"row left", "H", true, "DVButton", Qt::Key_Left, None, "QBarBtn"},
    {"row up as left", "H", true, "HelpButton", Qt::Key_Up, None, "PhoneButton"},
    {"row right from the last goes round", "H", true, "ExitButton", Qt::Key_Right, None, "QBarBtn"},
    {"row left from the first goes round", "H", true, "QBarBtn", Qt::Key_Left, None, "ExitButton"},
    {"row home", "H", true, "AboutButton", Qt::Key_Home, None, "QBarBtn"},
    {"row end", "H", true, "DVButton", Qt::Key_End, None, "ExitButton"},
    {"row tab as right", "H", true, "HelpButton", Qt::Key_Tab, None, "AboutButton"},
    {"row shift tab as left", "H", true, "AboutButton", Qt::Key_Backtab, Qt::ShiftModifier,
     "HelpButton"},
    {"column down", "V", true, "QBarBtn", Qt::Key_Down, None, "DVButton"},
    {"column right as down", "V", true, "DVButton", Qt::Key_Right, None, "ConfigButton"},
    {"column up", "V", true, "ExitButton", Qt::Key_Up, None, "AboutButton"},
    {"column end", "V", true, "QBarBtn", Qt::Key_End, None, "ExitButton"},
    {"nothing installed right skips to help", "H", false, "QBarBtn", Qt::Key_Right, None,
     "HelpButton"},
    {"nothing installed left back to the handle", "V", false, "HelpButton", Qt::Key_Left, None,
     "QBarBtn"},
};

} // namespace

// Each key moves the focus to the stop the table says, in a row and in a column.
TEST_P(BarKeyTableTest, MovesTheFocus)
{
    const KeyCase &c = GetParam();
    const bool all = c.allInstalled;
    startActive("[Quixbar]\nAxis=" + c.axis + "\n" + productSections(all, all, all, all));
    platform::SpeedButton *before = button(QuixbarForm, c.before);
    before->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), QString::fromLatin1(c.before));
    key(c.key, c.modifiers);
    EXPECT_EQ(focused(), QString::fromLatin1(c.after));
    EXPECT_TRUE(launches.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, BarKeyTableTest, ::testing::ValuesIn(KeyRows),
                         testsupport::rowName<KeyCase>);

// The stops are the shown, enabled buttons in their order on screen; a disabled one is passed
// over, and screen readers hear it as disabled.
TEST_F(BarKeyboardTest, StopsFollowTheScreenAndPassOverDisabledButtons)
{
    startActive("[Quixbar]\nAxis=H\n" + productSections(true, false, false, true));
    QStringList names;
    for (const QWidget *stop : BarStops())
        names.append(stop->objectName());
    EXPECT_EQ(names.join(' '),
              QStringLiteral("QBarBtn DVButton ConfigButton PhoneButton "
                             "HelpButton AboutButton ExitButton"));
    QuixbarForm->ConfigButton->setEnabled(false);
    QuixbarForm->DVButton->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    EXPECT_EQ(focused(), QStringLiteral("PhoneButton"));
    QAccessibleInterface *config = QAccessible::queryAccessibleInterface(QuixbarForm->ConfigButton);
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->state().disabled);
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(QuixbarForm->PhoneButton)->state().focusable);
}

// Reached without a key (Alt+Tab, a click), the bar has the focus on its first product button,
// or on Help with none installed, and shows no focus frame.
TEST_F(BarKeyboardTest, ActivationFocusesTheFirstProductWithoutAFrame)
{
    startActive("[Quixbar]\n" + productSections(false, true, true, false));
    EXPECT_EQ(focused(), QStringLiteral("OCRButton"));
    EXPECT_FALSE(QuixbarForm->OCRButton->showsFocusFrame());
    ResetLauncherForTests();
    startActive("[Quixbar]\n" + productSections(false, false, false, false));
    EXPECT_EQ(focused(), QStringLiteral("HelpButton"));
}

// Return and Space press the focused button exactly as a click does; a key held down presses
// once.
TEST_F(BarKeyboardTest, ReturnAndSpacePressAsAClick)
{
    startActive("[Quixbar]\n[Dovrane]\nAvailable Functions=0\nInstall Path=/opt/dv\n"
                "[Tazlo]\nAvailable Functions=0\nInstall Path=C:\\Tz\n");
    QuixbarForm->ConfigButton->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Return);
    key(Qt::Key_Right);
    key(Qt::Key_Space);
    QTest::keyPress(QuixbarForm->PhoneButton, Qt::Key_Space, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(QuixbarForm->PhoneButton, &repeat);
    const std::vector<std::pair<QString, QString>> expected
        = {{"DvConf32.Exe", "/opt/dv"}, {"Tz32.Exe", "C:\\Tz"}, {"Tz32.Exe", "C:\\Tz"}};
    EXPECT_EQ(launches, expected);
    key(Qt::Key_Right);
    key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(helpRequests.size(), 1u);
    EXPECT_EQ(helpRequests[0].first, programFolderPath() + QStringLiteral("QX.HLP"));
}

// Return on About opens the About box modally with its OK focused; Return on Exit stores and
// ends as the click does.
TEST_F(BarKeyboardTest, ReturnOnAboutAndExit)
{
    startActive("[Quixbar]\nRow=40\nCol=70\nAxis=H\n");
    QuixbarForm->AboutButton->setFocus(Qt::TabFocusReason);
    auto okFocused = std::make_shared<bool>(false);
    auto ran = testsupport::onNextModal([okFocused](QWidget *modal) {
        *okFocused = modal == AboutBox;
        testsupport::whenReady([] {
            if (AboutBox->focusWidget() != AboutBox->AboutOKButton)
                return false;
            AboutBox->AboutOKButton->click();
            return true;
        });
    });
    key(Qt::Key_Return);
    EXPECT_TRUE(*ran);
    EXPECT_TRUE(*okFocused);
    // The window manager gives the activation back to the bar.
    QuixbarForm->activateWindow();
    ASSERT_TRUE(testsupport::waitUntil([] { return QuixbarForm->isActiveWindow(); }));
    EXPECT_EQ(focused(), QStringLiteral("AboutButton"));
    key(Qt::Key_Right);
    ASSERT_EQ(focused(), QStringLiteral("ExitButton"));
    key(Qt::Key_Space);
    EXPECT_TRUE(testsupport::waitUntil([] { return app().terminated(); }));
    EXPECT_EQ(testsupport::readFileBytes(winIniPath()),
              QByteArray("[Quixbar]\nRow=40\nCol=70\nAxis=H\n"));
}

// The focus frame shows when the keyboard moved the focus, and goes with a mouse press; a click
// never shows one.
TEST_F(BarKeyboardTest, FocusFrameOnlyFromTheKeyboard)
{
    startActive("[Quixbar]\n" + productSections(true, true, true, true));
    platform::SpeedButton *dv = QuixbarForm->DVButton;
    ASSERT_TRUE(dv->hasFocus());
    const QImage plain = dv->grab().toImage();
    key(Qt::Key_Right);
    key(Qt::Key_Left);
    ASSERT_TRUE(dv->hasFocus());
    EXPECT_TRUE(dv->showsFocusFrame());
    const QImage framed = dv->grab().toImage();
    const QColor highlight = dv->palette().color(QPalette::Highlight);
    EXPECT_EQ(framed.pixelColor(framed.width() / 2, 0).rgb(), highlight.rgb());
    EXPECT_NE(plain.pixelColor(plain.width() / 2, 0).rgb(), highlight.rgb());
    QTest::mouseClick(QuixbarForm->HelpButton, Qt::LeftButton);
    EXPECT_EQ(helpRequests.size(), 1u);
    EXPECT_TRUE(dv->hasFocus());
    EXPECT_FALSE(dv->showsFocusFrame());
    EXPECT_FALSE(QuixbarForm->HelpButton->showsFocusFrame());
}

// Escape gives the activation back; other modifier keys (Alt+F4) are left to the desktop.
TEST_F(BarKeyboardTest, EscapeGivesTheActivationBack)
{
    int given = 0;
    platform::activatePreviousHook = [&given] { ++given; };
    startActive("[Quixbar]\n");
    key(Qt::Key_Escape);
    EXPECT_EQ(given, 1);
    EXPECT_FALSE(BarKeyPress(Qt::Key_F4, Qt::AltModifier, false));
}

namespace {
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}
} // namespace

// Screen readers find the bar named after the form's hint, its buttons focusable and named,
// and neither the ghost nor the splash.
TEST_F(BarKeyboardTest, ScreenReadersFindAToolBar)
{
    startActive("[Quixbar]\n" + productSections(true, false, false, false));
    PositionForm->show();
    QAccessibleInterface *bar = accessible(QuixbarForm);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(QAccessible::Name), QStringLiteral("Halvane Quixbar"));
    QAccessibleInterface *program = accessible(qApp);
    QList<QObject *> windows;
    for (int i = 0; i < program->childCount(); ++i)
        windows.append(program->child(i)->object());
    EXPECT_TRUE(windows.contains(QuixbarForm));
    EXPECT_FALSE(windows.contains(PositionForm));
    EXPECT_FALSE(windows.contains(QBarForm));
    EXPECT_EQ(program->indexOfChild(bar), windows.indexOf(QuixbarForm));
    PositionForm->hide();

    // Each stop is focusable and known by its hint, which a screen reader says as the focus
    // reaches it.
    for (platform::SpeedButton *stop : BarStops()) {
        QAccessibleInterface *button = accessible(stop);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_TRUE(button->state().focusable);
        EXPECT_EQ(button->text(QAccessible::Name), platform::hint(stop));
        EXPECT_EQ(bar->indexOfChild(button) >= 0, true);
    }
    key(Qt::Key_Right);
    EXPECT_TRUE(accessible(QuixbarForm->ConfigButton)->state().focused);
}

namespace {

// Every node below Node names it as its parent, and Node gives each of its children the index
// it has there: what screen readers rely on to walk the tree up and down.
void expectConsistentTree(QAccessibleInterface *node, const QString &path = QStringLiteral("app"))
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface *child = node->child(i);
        const QString at = path + '/' + QString::number(i);
        ASSERT_NE(child, nullptr) << at.toStdString();
        EXPECT_EQ(child->parent(), node) << at.toStdString();
        EXPECT_EQ(node->indexOfChild(child), i) << at.toStdString();
        expectConsistentTree(child, at);
    }
}

struct ToolBarCase
{
    const char *name;
    QByteArray axis;
    // The buttons on the tool bar, in its order: the shown ones along the bar, then the hidden.
    const char *order;

    friend void PrintTo(const ToolBarCase &row, std::ostream *out) { *out << row.name; }
};

class ToolBarTest : public BarKeyboardTest, public ::testing::WithParamInterface<ToolBarCase>
{
};

const ToolBarCase ToolBarRows[] = {
    {"a row", "H",
     "QBarBtn DVButton ConfigButton PhoneButton HelpButton AboutButton ExitButton | OCRButton "
     "CabinetButton"},
    {"a column", "V",
     "QBarBtn DVButton ConfigButton PhoneButton HelpButton AboutButton ExitButton | OCRButton "
     "CabinetButton"},
};

} // namespace

// A screen reader walks the bar's window to one tool bar named after the form's hint, and from
// it to the buttons along the bar; every step up and down agrees, in a row and in a column.
TEST_P(ToolBarTest, BetweenTheWindowAndTheButtons)
{
    const ToolBarCase &c = GetParam();
    startActive("[Quixbar]\nAxis=" + c.axis + "\n" + productSections(true, false, false, true));
    QuixbarForm->ConfigButton->setEnabled(false);
    QAccessibleInterface *window = accessible(QuixbarForm);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->role(), QAccessible::Window);
    ASSERT_EQ(window->childCount(), 1);
    QAccessibleInterface *toolBar = window->child(0);
    ASSERT_NE(toolBar, nullptr);
    EXPECT_EQ(toolBar->role(), QAccessible::ToolBar);
    EXPECT_EQ(toolBar->text(QAccessible::Name), QStringLiteral("Halvane Quixbar"));
    EXPECT_EQ(toolBar->parent(), window);
    EXPECT_EQ(window->indexOfChild(toolBar), 0);
    EXPECT_EQ(toolBar->rect(), window->rect());
    EXPECT_FALSE(toolBar->state().invisible);
    EXPECT_EQ(toolBar->window(), QuixbarForm->windowHandle());

    QStringList order;
    for (int i = 0; i < toolBar->childCount(); ++i) {
        QAccessibleInterface *button = toolBar->child(i);
        ASSERT_NE(button, nullptr);
        auto *widget = qobject_cast<QWidget *>(button->object());
        if (!order.isEmpty() && !widget->isVisibleTo(QuixbarForm) && !order.contains("|"))
            order.append("|");
        order.append(widget->objectName());
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name), platform::hint(widget));
        EXPECT_EQ(button->state().invisible, !widget->isVisibleTo(QuixbarForm));
    }
    EXPECT_EQ(order.join(' '), QString::fromLatin1(c.order));
    EXPECT_TRUE(accessible(QuixbarForm->ConfigButton)->state().disabled);

    // Down from the program, every node agrees with its parent.
    expectConsistentTree(accessible(qApp));

    // The focus and the places a pointer asks about are found through the tool bar.
    QAccessibleInterface *dv = accessible(QuixbarForm->DVButton);
    EXPECT_EQ(toolBar->focusChild(), dv);
    key(Qt::Key_Right);
    EXPECT_EQ(toolBar->focusChild(), accessible(QuixbarForm->PhoneButton));
    const QPoint onHelp = accessible(QuixbarForm->HelpButton)->rect().center();
    EXPECT_EQ(window->childAt(onHelp.x(), onHelp.y()), toolBar);
    EXPECT_EQ(toolBar->childAt(onHelp.x(), onHelp.y()), accessible(QuixbarForm->HelpButton));

    // The ghost's buttons stay the ghost's own.
    QAccessibleInterface *ghostHandle = accessible(PositionForm->QBarBtn);
    EXPECT_EQ(ghostHandle->parent(), accessible(PositionForm));
}

INSTANTIATE_TEST_SUITE_P(Rows, ToolBarTest, ::testing::ValuesIn(ToolBarRows),
                         testsupport::rowName<ToolBarCase>);

// A screen reader's press action presses a button as a click does; a disabled button offers none.
TEST_F(BarKeyboardTest, PressActionClicks)
{
    startActive("[Quixbar]\n[Tazlo]\nAvailable Functions=0\nInstall Path=/opt/tz\n");
    QAccessibleActionInterface *phone = accessible(QuixbarForm->PhoneButton)->actionInterface();
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(phone->actionNames().contains(QAccessibleActionInterface::pressAction()));
    phone->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(testsupport::waitUntil([this] { return !launches.empty(); }));
    const std::vector<std::pair<QString, QString>> expected = {{"Tz32.Exe", "/opt/tz"}};
    EXPECT_EQ(launches, expected);
    QuixbarForm->HelpButton->setEnabled(false);
    EXPECT_TRUE(accessible(QuixbarForm->HelpButton)->actionInterface()->actionNames().isEmpty());
}
