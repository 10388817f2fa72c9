#pragma once

#include "platform/widgets/form.h"
#include "ui_Qx03.h"

namespace launcher {

// The About box: the product's logo, the user, the company and the version, and a notice.
class TAboutBox : public platform::Form, public Ui::TAboutBox
{
    Q_OBJECT
public:
    TAboutBox();

    void FormShow();
    void AboutOKButtonClick();
    void AuthorButtonClick();
};

extern TAboutBox *AboutBox;

} // namespace launcher
