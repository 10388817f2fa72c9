/*
 * Builds the Credits box from its form file, then sets its border, size, colours, fonts, caption
 * and vendor logo; OK closes it.
 */
#include "Qx04.h"

#include "Qx01.h"

#include "platform/application.h"
#include "platform/widgets/controls.h"

#include <QPushButton>

namespace launcher {

TCreditsForm *CreditsForm = nullptr;

TCreditsForm::TCreditsForm()
{
    setupUi(this);
    setBorderStyle(platform::BorderStyle::Dialog);
    setClientSize(401, 209);
    platform::setWorkSpaceColour(this);
    platform::setBlackText(this);
    setFont(platform::sansSerifFont(platform::Pt8));
    platform::setCaption(this, QStringLiteral("Thanks to:"));
    centerOnScreen();
    Image1->setPicture(QStringLiteral(":/launcher/vendor.png"), QSize(126, 51));
    // The list of thanks gets Arial in place of the form's sans-serif font.
    ThanksMemo->setFont(platform::arialFont(platform::Pt8));
    platform::bind(OKButton, &QAbstractButton::clicked, this, &TCreditsForm::OKButtonClick);
}

void TCreditsForm::OKButtonClick()
{
    // AuthorButtonClick shows this box modally over the About box, then focuses that box's OK
    // button.
    close();
}

} // namespace launcher
