#include "FatalErr.h"

#include "Program.h"
#include "platform/application.h"
#include "platform/widgets/controls.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace config {

TFatalErrorForm *FatalErrorForm = nullptr;

namespace {
// Every dialog made so far: each use makes a new one, and they live until the program ends.
std::vector<QPointer<TFatalErrorForm>> CreatedForms;
} // namespace

TFatalErrorForm::TFatalErrorForm()
{
    setupUi(this);
    setBorderStyle(platform::BorderStyle::Dialog);
    platform::setCaption(this, QStringLiteral("Halvane Environment Error"));
    setClientSize(265, 161);
    setFont(platform::sansSerifFont(platform::Pt8));
    // Each label ends where the control beside it begins; a wider font than the design's is
    // narrowed to fit rather than run under it.
    FatalErrLabel->setRightLimit(FatalErrNo->x());
    TerminateLabel->setRightLimit(OKButton->x());
    SetToolIcon(this);
    Image1->setPixmap(platform::loadPicture(QStringLiteral(":/config/vendor.png"), QSize(126, 51)));
    // OK comes first in the tab order, so it holds the focus when the dialog opens.
    OKButton->setFocus();
    platform::bind(OKButton, &QPushButton::clicked, this, &TFatalErrorForm::OKButtonClick);

    // A fixed place on the screen, not centred.
    move(200, 108);
}

void TFatalErrorForm::OKButtonClick()
{
    platform::Application::instance()->terminate();
}

void TFatalErrorForm::closeEvent(QCloseEvent *Event)
{
    platform::guarded([] { platform::Application::instance()->terminate(); });
    platform::Form::closeEvent(Event);
}

void ShowFatalError(int Number)
{
    auto *App = platform::Application::instance();
    FatalErrorForm = new TFatalErrorForm();
    CreatedForms.emplace_back(FatalErrorForm);
    FatalErrorForm->FatalErrNo->setText(QString::number(Number));
    App->setScreenCursor(platform::ScreenCursor::Default);
    App->showModal(FatalErrorForm);
}

void FreeFatalErrorForms()
{
    for (const auto &Form : CreatedForms)
        delete Form.data();
    CreatedForms.clear();
    FatalErrorForm = nullptr;
}

} // namespace config
