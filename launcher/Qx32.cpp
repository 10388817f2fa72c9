// Qx32, the Quixbar launcher: a tool bar that starts the suite's programs.
#include "BarKeys.h"
#include "Qx02.h"

#include "platform/application.h"
#include "platform/instance.h"
#include "platform/session.h"

int main(int argc, char **argv)
{
    // The bar places its own window, which needs a platform that lets it.
    platform::preferPositionableWindows();
    // One bar per user, display and Windows directory: a second start brings the running bar
    // forward with its startup identity and ends, before it reads a setting or shows anything.
    platform::SingleInstance OneBar(QStringLiteral("quixbar"));
    if (OneBar.handOver(qgetenv("DESKTOP_STARTUP_ID")))
        return 0;
    platform::Application App(argc, argv);
    // What this program starts gets the platform the user had.
    platform::forgetPlatformChoice();
    App.setApplicationName(QStringLiteral("Quixbar"));
    App.setApplicationVersion(QStringLiteral(QX32_VERSION));
    App.setOrganizationName(QStringLiteral("Halvane Ltd"));
    OneBar.listen([](const QByteArray &StartupId) {
        platform::guarded([&] { launcher::BringBarForward(StartupId); });
    });
    launcher::RunLauncher();
    return 0;
}
