#include "platform/session.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {
namespace {

bool chosen = false;

} // namespace

bool preferPositionableWindows()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return false;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // Qt tries the platforms in turn: a stale DISPLAY leaves the program on Wayland, not dead.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb;wayland"));
    chosen = true;
    return true;
}

void forgetPlatformChoice()
{
    if (chosen)
        qunsetenv("QT_QPA_PLATFORM");
    chosen = false;
}

} // namespace platform
