// The Dovrane copier's configuration tool.
#include "Dvc01.h"
#include "FatalErr.h"
#include "Message.h"
#include "Program.h"
#include "platform/application.h"
#include "platform/session.h"
#include "platform/widgets/controls.h"

#include <exception>

int main(int argc, char **argv)
{
    // The dialogs place themselves (the fatal-error dialog at a fixed point), which needs a
    // platform that lets them.
    platform::preferPositionableWindows();
    platform::Application App(argc, argv);
    // What this program starts gets the platform the user had.
    platform::forgetPlatformChoice();
    QCoreApplication::setApplicationName(QStringLiteral("Dovrane Configuration"));
    QCoreApplication::setApplicationVersion(QStringLiteral(DVCONF32_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("Halvane Ltd"));
    config::InitConfigResources();
    App.setWindowIcon(platform::loadIcon(QStringLiteral(":/config/icon.png")));

    int ExitCode = 0;
    try {
        config::DvConfStartUp();
        App.setTitle(QStringLiteral("Dovrane Configuration " DVCONF32_VERSION));
        App.run();
    } catch (const std::exception &E) {
        // Only a write that fails while start-up stores its fallback resolutions gets here.
        App.showException(QString::fromUtf8(E.what()));
        ExitCode = 1;
    }
    // The message dialogs belong to no form list of the application; they go before it does.
    config::FreeMessageForms();
    config::FreeFatalErrorForms();
    return ExitCode;
}
