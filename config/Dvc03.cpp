#include "Dvc03.h"

#include "Program.h"
#include "platform/application.h"
#include "platform/controls.h"

#include <QLabel>
#include <QPushButton>

namespace config {

TCreditsForm *CreditsForm = nullptr;

TCreditsForm::TCreditsForm()
{
    setObjectName(QStringLiteral("CreditsForm"));
    setBorderStyle(platform::BorderStyle::Dialog);
    platform::setCaption(this, QStringLiteral("Thanks to:"));
    setClientSize(401, 209);
    platform::setWorkSpaceColour(this);
    setFont(platform::arialFont(platform::Pt8));
    SetToolIcon(this);

    Panel1 = platform::createPanel(this, QStringLiteral("Panel1"), QRect(6, 8, 387, 193),
                                   QFrame::Panel, QFrame::Sunken);
    Image1 = platform::createPicture(Panel1, QStringLiteral("Image1"), QRect(8, 8, 129, 57),
                                     QStringLiteral(":/config/vendor.png"), QSize(126, 51));
    ThanksMemo = platform::createMemo(
        Panel1, QStringLiteral("ThanksMemo"), QRect(8, 64, 369, 121),
        {
            QStringLiteral("Many thanks to:"),
            QString(),
            QStringLiteral("Morwenna Tresize,"),
            QStringLiteral("Idris Pengelly,"),
            QStringLiteral("Sanne Verhoef,"),
            QStringLiteral("Tomasz Wierzba,"),
            QStringLiteral("Aoife Dunleavy,"),
            QStringLiteral("Rhys Carrow"),
            QStringLiteral("And all the others who have contributed to this product."),
            QString(),
            QStringLiteral("Built with the Qt toolkit."),
            QStringLiteral("Scanner access through SANE."),
        },
        platform::arialFont(platform::Pt8));

    OKPanel = platform::createPanel(Panel1, QStringLiteral("OKPanel"), QRect(240, 8, 137, 49),
                                    QFrame::Panel, QFrame::Sunken);
    OKButton = platform::createButton(OKPanel, QStringLiteral("OKButton"), QRect(10, 10, 113, 25),
                                      QStringLiteral("&OK"));
    platform::bind(OKButton, &QPushButton::clicked, this, &TCreditsForm::OKButtonClick);
}

void TCreditsForm::OKButtonClick()
{
    close();
}

} // namespace config
