#include "Welcome.h"

#include "FatalErr.h"
#include "Program.h"
#include "platform/application.h"
#include "platform/widgets/controls.h"
#include "shared/IniFiles.h"

#include <QDeadlineTimer>
#include <QWindow>

#include <exception>

namespace config {

TWelcomeForm *WelcomeForm = nullptr;

namespace {
// How long start-up waits at most for the window system to put the Welcome window up.
constexpr int ExposeWaitMs = 1000;
} // namespace

TWelcomeForm::TWelcomeForm()
{
    setupUi(this);
    setBorderStyle(platform::BorderStyle::Single);
    setClientSize(325, 84);
    platform::setWorkSpaceColour(this);
    setFont(platform::arialFont(platform::Pt10));
    SetToolIcon(this);
    LogoImage->setPixmap(
        platform::loadPicture(QStringLiteral(":/config/welcome-logo.png"), QSize(92, 37)));
    Label1->setFont(platform::arialFont(platform::Pt8, true));
    Label2->setFont(platform::arialFont(platform::Pt8));
    UserNameLabel->setFont(platform::arialFont(platform::Pt8));
    for (QWidget *Widget : {Label1, Label2, UserNameLabel})
        platform::setBlackText(Widget);
    // A long name ends with "…" inside the panel's bevel, and shows whole as its hint.
    UserNameLabel->setRightLimit(Panel1->width() - 4, platform::Label::Overflow::Elide);
    platform::bind(this, &platform::Form::shown, this, &TWelcomeForm::FormShow);
}

void TWelcomeForm::FormShow()
{
    // The name follows the notice, further right when the stand-in font makes the notice wider.
    // The notice has its size once shown, before the window is on screen.
    UserNameLabel->move(qMax(96, Label2->geometry().right() + 1), 64);
}

void OpenWelcome(const QString &Title)
{
    auto *App = platform::Application::instance();
    try {
        const TIniFile WinIni(QStringLiteral("Win.Ini"));
        if (WelcomeHook)
            WelcomeHook();
        WelcomeForm = App->createForm<TWelcomeForm>();
        WelcomeForm->UserNameLabel->setCaption(platform::escapeAccessKeys(
            WinIni.ReadString(Title, QStringLiteral("Registered User"), QString())));
    } catch (const std::exception &) {
        // Without its window there is nothing to show; the program ends after the report.
        ShowFatalError(1);
        return;
    }

    {
        const TIniFile HalvaneIni(QStringLiteral("Halvane.Ini"));
        WelcomeForm->ProductLabel->setCaption(platform::escapeAccessKeys(
            Title + QLatin1Char(' ')
            + HalvaneIni.ReadString(Title, QStringLiteral("Version No"), QString())));
        platform::setCaption(WelcomeForm,
                             HalvaneIni.ReadString(QStringLiteral("Organisation"),
                                                   QStringLiteral("Company Name"), QString()));
    }

    App->setScreenCursor(platform::ScreenCursor::HourGlass);

    WelcomeForm->centerOnScreen();
    WelcomeForm->show();
    // The rest of start-up gives the loop no chance to paint, so wait until the window system
    // has put the window up, paint it now and let the window system take the picture.
    const QDeadlineTimer Deadline(ExposeWaitMs);
    while (!WelcomeForm->windowHandle()->isExposed() && !Deadline.hasExpired())
        App->processEvents(QEventLoop::AllEvents, 20);
    WelcomeForm->repaint();
    App->processMessages();
}

void CloseWelcome()
{
    if (WelcomeForm)
        WelcomeForm->hide();
    platform::Application::instance()->setScreenCursor(platform::ScreenCursor::Default);
}

void ResetWelcomeForTests()
{
    WelcomeForm = nullptr;
}

} // namespace config
