#include "Qx03.h"

#include "Qx01.h"
#include "Qx04.h"

#include "platform/application.h"
#include "platform/widgets/controls.h"

#include <QEvent>
#include <QPushButton>
#include <QToolTip>

namespace launcher {

TAboutBox *AboutBox = nullptr;

namespace {

// Keeps a control from showing a hint, its parents' hints included.
class NoHint : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject * /*Watched*/, QEvent *Event) override
    {
        if (Event->type() != QEvent::ToolTip)
            return false;
        QToolTip::hideText();
        return true;
    }
};

} // namespace

TAboutBox::TAboutBox()
{
    setupUi(this);
    setBorderStyle(platform::BorderStyle::Dialog);
    setClientSize(441, 259);
    // What a form file cannot say: the style's colours, fonts by pixel size with their stand-ins,
    // the picture for the screen's density and the notice's place inside its group's frame.
    platform::setWorkSpaceColour(this);
    platform::setBlackText(this);
    setFont(platform::arialFont(platform::Pt8, true));
    setWindowIcon(platform::loadIcon(QStringLiteral(":/launcher/icon.png")));
    platform::setCaption(this, QStringLiteral("Quixbar - About"));
    platform::setHint(this, QStringLiteral("Select OK to return"));
    centerOnScreen();
    Image1->setPicture(QStringLiteral(":/launcher/logo.png"), QSize(140, 81));
    AboutWarningLabel->setGeometry(AboutGroupBox->contentsRect().adjusted(6, 6, -6, -6));
    AuthorButton->installEventFilter(new NoHint(AuthorButton));

    platform::bind(this, &platform::Form::shown, this, &TAboutBox::FormShow);
    platform::bind(AboutOKButton, &QAbstractButton::clicked, this, &TAboutBox::AboutOKButtonClick);
    platform::bind(AuthorButton, &QAbstractButton::clicked, this, &TAboutBox::AuthorButtonClick);
}

void TAboutBox::FormShow()
{
    // Each field sizes itself to its text, so a long name is not cut short; a name is shown as
    // written, "&" included.
    AboutUserField->setCaption(platform::escapeAccessKeys(UserName));
    AboutCompanyField->setCaption(platform::escapeAccessKeys(CompanyName));
    AboutVersionField->setCaption(platform::escapeAccessKeys(VersionNo));
}

void TAboutBox::AboutOKButtonClick()
{
    platform::setModalResult(this, platform::mrOk);
}

void TAboutBox::AuthorButtonClick()
{
    CreditsForm->centerOnScreen();
    platform::Application::instance()->showModal(CreditsForm, AboutBox);
    AboutOKButton->setFocus();
}

} // namespace launcher
