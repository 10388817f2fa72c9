#pragma once

#include "platform/widgets/controls.h"
#include "platform/widgets/form.h"

#include <QString>

class QFrame;

namespace launcher {

// The splash picture shown beside the bar for the first seconds. It is the application's main
// form, hidden but never closed, so it lives for the whole run. Its pictures are decoded when the
// splash is first painted, after the bar is on the screen.
class TQBarForm : public platform::Form
{
    Q_OBJECT
public:
    TQBarForm();

    QFrame *Panel1;
    platform::Picture *Image1;
    platform::Picture *Image2;

    void FormShow();
};

extern TQBarForm *QBarForm;

// Creates the forms in their fixed order, reads the settings and the identity, places the
// buttons and applies the language texts. Nothing is shown yet.
void LauncherStartup();

// The whole program after the application object exists: start-up, the title and help file,
// then the message loop until Exit.
void RunLauncher();

// For tests: deletes every form, forgets them, and puts the launcher state back as a fresh
// process has it.
void ResetLauncherForTests();

} // namespace launcher
