#include "Program.h"

#include "platform/application.h"
#include "platform/widgets/controls.h"

#include <QWidget>

// The artwork is compiled into this library; a static library needs its resources registered.
// Q_INIT_RESOURCE names a function at global scope, so it is called from there.
static void LoadArtwork()
{
    Q_INIT_RESOURCE(artwork);
}

namespace config {

std::function<void()> ResolutionReadHook;
std::function<void()> WelcomeHook;

void InitConfigResources()
{
    LoadArtwork();
}

void SetToolIcon(QWidget *Form)
{
    Form->setWindowIcon(platform::loadIcon(QStringLiteral(":/config/icon.png")));
}

} // namespace config
