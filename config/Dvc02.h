#pragma once

#include "platform/widgets/form.h"
#include "ui_Dvc02.h"

namespace config {

// The About box: the product's logo, the user, the company, the version and a notice. The
// handler that opens it fills its fields. Its controls are laid out in Dvc02.ui.
class TAboutBox : public platform::Form, public Ui::TAboutBox
{
    Q_OBJECT
public:
    TAboutBox();

    // Closes the box with the result OK.
    void AboutOKButtonClick();
    // Shows the Credits box modally over this one; afterwards the focus is on Credits again.
    void CreditsButtonClick();
};

extern TAboutBox *AboutBox;

} // namespace config
