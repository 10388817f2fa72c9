// Qx32, the Quixbar launcher: a tool bar that starts the suite's programs.
#include "Qx02.h"

#include "platform/application.h"
#include "platform/session.h"

int main(int argc, char **argv)
{
    // The bar places its own window, which needs a platform that lets it.
    platform::preferPositionableWindows();
    platform::Application App(argc, argv);
    // What this program starts gets the platform the user had.
    platform::forgetPlatformChoice();
    App.setApplicationName(QStringLiteral("Quixbar"));
    App.setApplicationVersion(QStringLiteral(QX32_VERSION));
    App.setOrganizationName(QStringLiteral("Halvane Ltd"));
    launcher::RunLauncher();
    return 0;
}
