#include "Qx03.h"

#include "Qx01.h"
#include "Qx04.h"

#include "platform/application.h"
#include "platform/controls.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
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
    setObjectName(QStringLiteral("AboutBox"));
    setBorderStyle(platform::BorderStyle::Dialog);
    setClientSize(441, 259);
    platform::setWorkSpaceColour(this);
    platform::setBlackText(this);
    setFont(platform::arialFont(platform::Pt8, true));
    setWindowIcon(QIcon(QStringLiteral(":/launcher/icon.png")));
    platform::setCaption(this, QStringLiteral("Quixbar - About"));
    platform::setHint(this, QStringLiteral("Select OK to return"));
    centerOnScreen();

    AboutPanel = platform::createPanel(this, QStringLiteral("AboutPanel"), QRect(8, 8, 425, 243));
    Image1 = platform::createPicture(AboutPanel, QStringLiteral("Image1"), QRect(8, 8, 140, 81),
                                     QStringLiteral(":/launcher/logo.png"), QSize(140, 81));
    Panel1 = platform::createPanel(AboutPanel, QStringLiteral("Panel1"), QRect(296, 15, 113, 73));

    AboutOKButton = platform::createButton(this, QStringLiteral("AboutOKButton"),
                                           QRect(314, 34, 97, 25), QStringLiteral("&OK"));
    AboutOKButton->setDefault(true);
    AuthorButton = platform::createButton(this, QStringLiteral("AuthorButton"),
                                          QRect(314, 66, 97, 25), QStringLiteral("&Credits"));
    AuthorButton->installEventFilter(new NoHint(AuthorButton));

    const QFont Regular = platform::arialFont(platform::Pt8);
    const QFont Bold = platform::arialFont(platform::Pt8, true);
    AboutUserLabel = platform::createLabel(AboutPanel, QStringLiteral("AboutUserLabel"), {8, 96},
                                           QStringLiteral("User"), Regular);
    AboutUserField = platform::createLabel(AboutPanel, QStringLiteral("AboutUserField"), {128, 96},
                                           QString(), Bold);
    AboutCompanyLabel = platform::createLabel(AboutPanel, QStringLiteral("AboutCompanyLabel"),
                                              {8, 112}, QStringLiteral("Company"), Regular);
    AboutCompanyField = platform::createLabel(AboutPanel, QStringLiteral("AboutCompanyField"),
                                              {128, 112}, QString(), Bold);
    AboutVersionNoLabel = platform::createLabel(AboutPanel, QStringLiteral("AboutVersionNoLabel"),
                                                {8, 128}, QStringLiteral("Version"), Regular);
    AboutVersionField = platform::createLabel(AboutPanel, QStringLiteral("AboutVersionField"),
                                              {128, 128}, QString(), Bold);

    AboutGroupBox = new QGroupBox(AboutPanel);
    AboutGroupBox->setObjectName(QStringLiteral("AboutGroupBox"));
    AboutGroupBox->setGeometry(8, 160, 409, 73);
    AboutWarningLabel = new platform::Label(AboutGroupBox);
    AboutWarningLabel->setObjectName(QStringLiteral("AboutWarningLabel"));
    AboutWarningLabel->setFont(Bold);
    AboutWarningLabel->setWordWrap(true);
    AboutWarningLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Inside the group box's frame.
    AboutWarningLabel->setGeometry(AboutGroupBox->contentsRect().adjusted(6, 6, -6, -6));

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
