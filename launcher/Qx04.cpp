#include "Qx04.h"

#include "Qx01.h"

#include "platform/application.h"
#include "platform/controls.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace launcher {

TCreditsForm *CreditsForm = nullptr;

namespace {

const char *const Thanks[] = {
    "Many thanks to:",
    "",
    "Alison Brereton,",
    "Duncan Fairweather,",
    "Gwen Morcombe,",
    "Ian Lockhart,",
    "Jenny Ashdown,",
    "Kieran O'Donnell,",
    "Margaret Pennock,",
    "Rhys Cadwallader,",
    "Simon Threlfall,",
    "Tessa Whitcombe",
    "And all the others who have contributed to this product.",
    "",
    "Built with C++ and the Qt toolkit.",
};

} // namespace

TCreditsForm::TCreditsForm()
{
    setObjectName(QStringLiteral("CreditsForm"));
    setBorderStyle(platform::BorderStyle::Dialog);
    setClientSize(401, 209);
    platform::setWorkSpaceColour(this);
    platform::setBlackText(this);
    setFont(platform::sansSerifFont(platform::Pt8));
    platform::setCaption(this, QStringLiteral("Thanks to:"));
    centerOnScreen();

    Panel1 = platform::createPanel(this, QStringLiteral("Panel1"), QRect(6, 8, 387, 193));
    Image1 = platform::createPicture(Panel1, QStringLiteral("Image1"), QRect(8, 8, 129, 57),
                                     QStringLiteral(":/launcher/vendor.png"), QSize(126, 51));
    QStringList Lines;
    for (const char *Line : Thanks)
        Lines.append(QString::fromLatin1(Line));
    ThanksMemo = platform::createMemo(Panel1, QStringLiteral("ThanksMemo"), QRect(8, 64, 369, 121),
                                      Lines, platform::arialFont(platform::Pt8));

    OKPanel = platform::createPanel(Panel1, QStringLiteral("OKPanel"), QRect(240, 8, 137, 49));
    OKButton = platform::createButton(OKPanel, QStringLiteral("OKButton"), QRect(10, 10, 113, 25),
                                      QStringLiteral("&OK"));
    OKButton->setDefault(true);

    platform::bind(OKButton, &QAbstractButton::clicked, this, &TCreditsForm::OKButtonClick);
}

void TCreditsForm::OKButtonClick()
{
    close();
}

} // namespace launcher
