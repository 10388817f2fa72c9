/*
 * Builds the Credits box, a fixed-size dialog in the work-space colour with the vendor logo, whose
 * OK button closes it.
 */
#include "Dvc03.h"

#include "Program.h"
#include "platform/application.h"
#include "platform/widgets/controls.h"

#include <QPushButton>

namespace config {

// Stays null until created; the About box's Credits handler uses it directly, so it must exist
// before that button is pressed.
TCreditsForm *CreditsForm = nullptr;

TCreditsForm::TCreditsForm()
{
    setupUi(this);
    setBorderStyle(platform::BorderStyle::Dialog);
    platform::setCaption(this, QStringLiteral("Thanks to:"));
    setClientSize(401, 209);
    platform::setWorkSpaceColour(this);
    setFont(platform::arialFont(platform::Pt8));
    SetToolIcon(this);
    Image1->setPixmap(platform::loadPicture(QStringLiteral(":/config/vendor.png"), QSize(126, 51)));
    platform::bind(OKButton, &QPushButton::clicked, this, &TCreditsForm::OKButtonClick);
}

void TCreditsForm::OKButtonClick()
{
    // Closing ends the modal showing begun by the About box, whose handler then puts the focus
    // back on its Credits button.
    close();
}

} // namespace config
