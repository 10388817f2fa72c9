#pragma once

#include "platform/widgets/form.h"
#include "ui_Qx04.h"

namespace launcher {

// The Credits box: the vendor's logo and the people the product thanks.
class TCreditsForm : public platform::Form, public Ui::TCreditsForm
{
    Q_OBJECT
public:
    TCreditsForm();

    void OKButtonClick();
};

extern TCreditsForm *CreditsForm;

} // namespace launcher
