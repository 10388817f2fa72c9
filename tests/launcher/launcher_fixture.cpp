/*
 * Runs the launcher inside the test process and drives it as a user would. SetUp points the
 * platform hooks for the program folder, shell launches, error reports and help at this fixture,
 * which only records the calls; TearDown resets the launcher before the base fixture finishes. The
 * start helpers run LauncherStartup and then optionally show and activate the bar, after Win.Ini
 * has been written. The mouse helpers send events straight to the bar's move handle in the
 * handle's own coordinates.
 */
#include "launcher_fixture.h"

#include "launcher/Qx01.h"
#include "launcher/Qx02.h"

#include "platform/application.h"
#include "platform/shell.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>

using namespace launcher;

void LauncherTest::SetUp()
{
    GuiTest::SetUp();
    ASSERT_TRUE(winDir.isValid());
    ASSERT_TRUE(programDir.isValid());
    // Each hook captures this; shell launches and help calls return true without doing anything,
    // so tests read launches, errorReports and helpRequests instead.
    platform::exeFolderHook = [this] { return programFolderPath(); };
    platform::shellExecuteHook = [this](const QString &file, const QString &directory) {
        launches.emplace_back(file, directory);
        return true;
    };
    platform::errorReportHook = [this](const QString &message) { errorReports.append(message); };
    platform::helpHook = [this](const QString &helpFile, int command) {
        helpRequests.emplace_back(helpFile, command);
        return true;
    };
}

void LauncherTest::TearDown()
{
    // The launcher is reset first, so its state is dropped before GuiTest::TearDown runs.
    ResetLauncherForTests();
    GuiTest::TearDown();
}

void LauncherTest::startHidden()
{
    LauncherStartup();
}

void LauncherTest::start()
{
    LauncherStartup();
    QBarForm->show();
}

void LauncherTest::startActive(const QByteArray &winIni)
{
    writeWinIni(winIni);
    start();
    QuixbarForm->activateWindow();
    // Activation completes asynchronously, so this polls; on a timeout the fatal failure returns
    // from startActive, not from the test body.
    ASSERT_TRUE(testsupport::waitUntil([] { return QuixbarForm->isActiveWindow(); }));
}

namespace {

void sendMouse(QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QWidget *handle = QuixbarForm->QBarBtn;
    // Example: form at (25,0), handle at (1,1) and at = (5,5) give a global point of (31,6).
    const QPoint global = QuixbarForm->pos() + handle->pos() + at;
    QMouseEvent Event(type, QPointF(at), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(handle, &Event);
}

} // namespace

void LauncherTest::press(const QPoint &at, Qt::MouseButton button)
{
    sendMouse(QEvent::MouseButtonPress, at, button, button);
}

void LauncherTest::move(const QPoint &at, Qt::MouseButtons held)
{
    sendMouse(QEvent::MouseMove, at, Qt::NoButton, held);
}

void LauncherTest::release(const QPoint &at, Qt::MouseButton button)
{
    // By the time of the release no button is held any more.
    sendMouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void LauncherTest::dragBarTo(const QPoint &to)
{
    const QPoint grip(5, 5);
    // Moving the pointer by to minus pos moves the bar's corner by the same offset; bar at
    // (300,200) with to = (-1,200) gives at = (5,5) + (-301,0) = (-296,5).
    const QPoint at = grip + (to - QuixbarForm->pos());
    press(grip);
    move(at);
    release(at);
}

platform::SpeedButton *LauncherTest::button(QWidget *form, const char *name)
{
    auto *found = form->findChild<platform::SpeedButton *>(QString::fromLatin1(name));
    // EXPECT rather than ASSERT, so a missing button is reported by name and the caller still
    // receives nullptr.
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void LauncherTest::click(QWidget *widget)
{
    auto *asButton = qobject_cast<QAbstractButton *>(widget);
    ASSERT_NE(asButton, nullptr);
    asButton->click();
}

QByteArray productSections(bool copier, bool ocr, bool cabinet, bool phone)
{
    const auto section = [](const char *name, bool installed) {
        // For example, productSections(true, false, false, false) gives Dovrane with 0 and the
        // other three sections with 9999.
        return QByteArray("[") + name + "]\nAvailable Functions=" + (installed ? "0" : "9999")
            + "\n";
    };
    return section("Dovrane", copier) + section("Quillex", ocr) + section("Kavarn", cabinet)
        + section("Tazlo", phone);
}
