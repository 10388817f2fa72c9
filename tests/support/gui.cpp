/*
 * Event-loop helpers for GUI tests. A fixture resets the application and watches modal forms, and
 * timer-driven steps wait for a condition or for a new modal window. Drivers are QTimers named
 * DriverName that are direct children of qApp. SetUp and TearDown can therefore delete any driver
 * a previous test left running. The modal guard hides a modal form that stays up for
 * WaitingModalLimitMs and fails the test, so a test that never answers a form does not hang.
 */
#include "gui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <memory>
#include <stdexcept>
#include <utility>

namespace testsupport {

namespace {
constexpr const char *DriverName = "testsupport_modal_driver";
// How long a modal form may stay up before the guard calls it a form that waits for input.
constexpr int WaitingModalLimitMs = 3000;

// Deletes at once. Only direct children named DriverName are found, so the unnamed modal guard is
// left alone.
void cancelDrivers()
{
    const auto drivers
        = qApp->findChildren<QTimer *>(QLatin1String(DriverName), Qt::FindDirectChildrenOnly);
    for (QTimer *driver : drivers)
        delete driver;
}

void hideModalForms()
{
    while (QWidget *modal = QApplication::activeModalWidget())
        modal->hide();
}

QTimer *newModalGuard()
{
    auto *guard = new QTimer(qApp);
    guard->setInterval(10);
    // Shared pointers keep the watched form and its start time between ticks of the copied lambda.
    auto watched = std::make_shared<QPointer<QWidget>>();
    auto since = std::make_shared<QDeadlineTimer>();
    QObject::connect(guard, &QTimer::timeout, guard, [watched, since] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) {
            *watched = nullptr;
            return;
        }
        // A different modal form restarts the clock. A form that appears at time 0 is hidden at
        // the first tick after 3000 ms.
        if (modal != watched->data()) {
            *watched = modal;
            *since = QDeadlineTimer(WaitingModalLimitMs);
            return;
        }
        if (since->hasExpired()) {
            ADD_FAILURE() << "modal form " << modal->objectName().toStdString()
                          << " waited for input";
            *watched = nullptr;
            modal->hide();
        }
    });
    guard->start();
    return guard;
}
} // namespace

void GuiTest::SetUp()
{
    cancelDrivers();
    // Reset in both SetUp and TearDown, so each test starts and ends from a reset application.
    app().resetForTests();
    m_modalGuard = newModalGuard();
}

void GuiTest::TearDown()
{
    // Deleting the guard also disconnects its lambda, so it cannot fire after the test.
    delete m_modalGuard;
    m_modalGuard = nullptr;
    cancelDrivers();
    app().resetForTests();
}

platform::Application &GuiTest::app()
{
    auto *application = platform::Application::instance();
    // Throws when no platform::Application instance exists.
    if (!application)
        throw std::logic_error("GUI tests need the application object of halvane_guimain");
    return *application;
}

bool waitUntil(const std::function<bool()> &condition, std::chrono::milliseconds timeout)
{
    // Handles events while waiting, and returns the condition's last result.
    return QTest::qWaitFor(condition, int(timeout.count()));
}

void whenReady(std::function<bool()> step, std::chrono::milliseconds timeout)
{
    auto *driver = new QTimer(qApp);
    driver->setObjectName(QLatin1String(DriverName));
    // Single shots, started again after each step: a step that opens a modal form runs that
    // form's loop, and the driver must not step again meanwhile.
    driver->setSingleShot(true);
    driver->setInterval(5);
    const QDeadlineTimer deadline(timeout);
    QObject::connect(driver, &QTimer::timeout, driver,
                     [driver, step = std::move(step), deadline, timeout] {
                         // The driver goes with deleteLater(): this lambda, step included, belongs
                         // to it.
                         const QPointer<QTimer> alive(driver);
                         // The step may open a modal form and run that form's loop before it
                         // returns. On success the driver goes through deleteLater, because the
                         // running lambda belongs to it.
                         if (step()) {
                             if (alive)
                                 alive->deleteLater();
                             return;
                         }
                         // A cancelDrivers() call while the step ran has deleted the driver. The
                         // QPointer notices, and the lambda returns without touching it.
                         if (!alive)
                             return; // cancelled while the step ran
                         if (deadline.hasExpired()) {
                             driver->deleteLater();
                             ADD_FAILURE() << "not ready within " << timeout.count() << " ms";
                             // Hides every modal form, so a test stuck in a form's loop can go on
                             // and end.
                             hideModalForms();
                             return;
                         }
                         // The single shot is restarted only once the step has returned.
                         driver->start();
                     });
    driver->start();
}

std::shared_ptr<const bool> onNextModal(std::function<void(QWidget *modal)> action,
                                        std::chrono::milliseconds timeout)
{
    auto ran = std::make_shared<bool>(false);
    // The modal form already up at call time is ignored, so only a newer form triggers the action.
    const QPointer<QWidget> before = QApplication::activeModalWidget();
    whenReady(
        [ran, before, action = std::move(action)] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == before || !modal->isVisible())
                return false;
            *ran = true;
            action(modal);
            return true;
        },
        timeout);
    // Shared, so it outlives the driver. The caller can check afterwards whether the action ran.
    return ran;
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> windows;
    const auto topLevels = QApplication::topLevelWidgets();
    for (QWidget *widget : topLevels) {
        const Qt::WindowType type = widget->windowType();
        // Popups and tooltips are left out, leaving only real windows.
        if (widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            windows.append(widget);
    }
    return windows;
}

} // namespace testsupport
