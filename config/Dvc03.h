#pragma once

#include "platform/widgets/form.h"
#include "ui_Dvc03.h"

namespace config {

// The Credits box: the vendor logo and the thanks.
class TCreditsForm : public platform::Form, public Ui::TCreditsForm
{
    Q_OBJECT
public:
    TCreditsForm();

    // Closes the box.
    void OKButtonClick();
};

extern TCreditsForm *CreditsForm;

} // namespace config
