#include "Dvc02.h"

#include "Dvc03.h"
#include "Program.h"
#include "platform/application.h"
#include "platform/widgets/controls.h"

#include <QPushButton>

namespace config {

TAboutBox *AboutBox = nullptr;

TAboutBox::TAboutBox()
{
    setupUi(this);
    setBorderStyle(platform::BorderStyle::Dialog);
    platform::setCaption(this, QStringLiteral("Dovrane User Configuration - About"));
    platform::setHint(this, QStringLiteral("Select OK to return"));
    setClientSize(440, 296);
    // What a form file cannot say: the style's colours, the fonts by pixel size with their
    // stand-ins, the pictures for the screen's density, and a place inside the group's frame.
    platform::setButtonFaceColour(this);
    setFont(platform::arialFont(platform::Pt8, true));
    platform::setBlackText(this);
    SetToolIcon(this);
    Image1->setPixmap(
        platform::loadPicture(QStringLiteral(":/config/about-logo.png"), QSize(166, 96)));
    AboutWarningLabel->setGeometry(AboutGroupBox->contentsRect().adjusted(6, 6, -6, -4));

    platform::bind(AboutOKButton, &QPushButton::clicked, this, &TAboutBox::AboutOKButtonClick);
    platform::bind(CreditsButton, &QPushButton::clicked, this, &TAboutBox::CreditsButtonClick);
}

void TAboutBox::AboutOKButtonClick()
{
    platform::setModalResult(this, platform::mrOk);
}

void TAboutBox::CreditsButtonClick()
{
    CreditsForm->centerOnScreen();
    platform::Application::instance()->showModal(CreditsForm, AboutBox);
    activateWindow();
    CreditsButton->setFocus();
}

} // namespace config
