#include "Qx02.h"

#include "BarKeys.h"
#include "Qx01.h"
#include "Qx03.h"
#include "Qx04.h"
#include "Qx05.h"
#include "Screens.h"
#include "Starts.h"

#include "platform/application.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/speedbutton.h"
#include "shared/IniFiles.h"
#include "shared/Language.h"

#include <QFrame>
#include <QPushButton>

// The artwork is compiled into this library; a static library needs its resources registered.
// Q_INIT_RESOURCE names a function at global scope, so it is called from there.
static void LoadArtwork()
{
    Q_INIT_RESOURCE(artwork);
}

namespace launcher {

TQBarForm *QBarForm = nullptr;

TQBarForm::TQBarForm()
{
    setObjectName(QStringLiteral("QBarForm"));
    setBorderStyle(platform::BorderStyle::None);
    // An ordinary frameless window rather than the desktop's splash kind: KWin keeps a splash
    // above every other window of its program, so it would cover the bar for its six seconds
    // wherever the two overlap. Like a splash it takes no focus and has no task bar entry.
    setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    setInTaskBar(false);
    setFont(platform::sansSerifFont(platform::Pt8));
    platform::setCaption(this, QStringLiteral("Halvane Quixbar"));
    setClientSize(249, 298);

    Panel1 = platform::createPanel(this, QStringLiteral("Panel1"), QRect(0, 0, 249, 298));
    QPalette White = Panel1->palette();
    White.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(White);
    Panel1->setAutoFillBackground(true);
    Image1
        = platform::createPicture(Panel1, QStringLiteral("Image1"), QRect(8, 104, 233, 185),
                                  QStringLiteral(":/launcher/splash-picture.png"), QSize(213, 180));
    Image2 = platform::createPicture(Panel1, QStringLiteral("Image2"), QRect(14, 16, 233, 97),
                                     QStringLiteral(":/launcher/splash-title.png"), QSize(224, 90));

    centerOnScreen();
    platform::bind(this, &platform::Form::shown, this, &TQBarForm::FormShow);
}

void TQBarForm::FormShow()
{
    // The bar goes up before the splash's window: a window manager takes the bar in hand at once
    // instead of after the splash, and with none the bar's window, made after the splash's, is
    // above it.
    QuixbarForm->show();
    QuixbarForm->raise();
}

namespace {

void ReadLauncherSettings()
{
    TIniFile WinIni(QStringLiteral("Win.Ini"));
    const QString Quixbar = QStringLiteral("Quixbar");
    LanguageName = WinIni.ReadString(Quixbar, QStringLiteral("Language"), QStringLiteral("eng"));
    BarAxis = WinIni.ReadString(Quixbar, QStringLiteral("Axis"), QStringLiteral("H"));
    QuixbarForm->move(QuixbarForm->x(), WinIni.ReadInteger(Quixbar, QStringLiteral("Row"), 0));
    QuixbarForm->move(WinIni.ReadInteger(Quixbar, QStringLiteral("Col"), 25), QuixbarForm->y());
    ReserveSpace = WinIni.ReadString(Quixbar, QStringLiteral("Reserve Space"), QString())
        != QLatin1String("0");
}

// A bar stored where no screen is now (a monitor unplugged, another scale factor since the last
// Exit) could not be reached, since it is frameless and has no keyboard access: it is moved the
// least that brings it wholly onto the nearest screen. A bar that touches a screen stays exactly
// as stored.
void KeepBarReachable()
{
    QuixbarForm->move(ReachablePlace(QuixbarForm->geometry(), ScreenLayout()));
}

void ReadProduct(const TIniFile &WinIni, const QString &Section, const QString &DefaultPath,
                 int &Functions, QString &Path)
{
    Functions = WinIni.ReadInteger(Section, QStringLiteral("Available Functions"), NotInstalled);
    Path = WinIni.ReadString(Section, QStringLiteral("Install Path"), DefaultPath);
}

void ReadInstallationState()
{
    const TIniFile WinIni(QStringLiteral("Win.Ini"));
    ReadProduct(WinIni, QStringLiteral("Dovrane"), QStringLiteral("\\Program files\\Halvane\\Dv"),
                CopierFunctions, CopierPath);
    ReadProduct(WinIni, QStringLiteral("Quillex"), QStringLiteral("\\Program files\\Halvane\\Qx"),
                OCRFunctions, OCRPath);
    ReadProduct(WinIni, QStringLiteral("Kavarn"), QStringLiteral("\\Program files\\Halvane\\Kv"),
                CabinetFunctions, CabinetPath);
    ReadProduct(WinIni, QStringLiteral("Tazlo"), QStringLiteral("\\Program files\\Halvane\\Tz"),
                PhoneFunctions, PhonePath);
}

void ReadIdentity()
{
    const TIniFile HalvaneIni(QStringLiteral("Halvane.Ini"));
    UserName = HalvaneIni.ReadString(QStringLiteral("Quixbar"), QStringLiteral("User Name"),
                                     QStringLiteral("Unknown"));
    CompanyName = HalvaneIni.ReadString(QStringLiteral("Organisation"),
                                        QStringLiteral("Company Name"), QStringLiteral("Unknown"));
    VersionNo
        = HalvaneIni.ReadString(QStringLiteral("Quixbar"), QStringLiteral("Version No"), QString());
}

void ApplyLanguageTexts()
{
    // Qx.Lng lies beside the program.
    const TIniFile LanguageFile(platform::Application::instance()->exeFolder()
                                + QStringLiteral("Qx.Lng"));
    const auto Text = [&](const char *Key) {
        return LanguageText(LanguageFile, LanguageName, QString::fromLatin1(Key));
    };
    for (const TBarButton &Entry : BarButtons) {
        if (!Entry.HintKey)
            continue;
        const QString Key = QString::fromLatin1(Entry.HintKey);
        platform::setHint(QuixbarForm->*Entry.InBar,
                          Entry.HintFallback ? LanguageText(LanguageFile, LanguageName, Key,
                                                            QString::fromLatin1(Entry.HintFallback))
                                             : LanguageText(LanguageFile, LanguageName, Key));
    }
    platform::setHint(AboutBox, Text("Hint.AboutForm"));
    platform::setCaption(AboutBox, Text("Caption.AboutForm"));
    AboutBox->AboutUserLabel->setCaption(Text("Caption.AboutUserLabel"));
    AboutBox->AboutCompanyLabel->setCaption(Text("Caption.AboutCompanyLabel"));
    AboutBox->AboutVersionNoLabel->setCaption(Text("Caption.AboutVersionLabel"));
    AboutBox->AboutOKButton->setText(Text("Caption.AboutOKButton"));
    platform::setHint(AboutBox->AboutWarningLabel, Text("Hint.AboutWarningLabel"));
    AboutBox->AboutWarningLabel->setCaption(Text("Caption.AboutWarningLabel"));
    // The Credits box has no key of its own for its OK button.
    CreditsForm->OKButton->setText(Text("Caption.AboutOKButton"));
    // Newer than the rest: an older language file lacks it.
    StartingText = LanguageText(LanguageFile, LanguageName, QStringLiteral("Caption.Starting"),
                                QStringLiteral("Starting %s"));
}

} // namespace

void LauncherStartup()
{
    LoadArtwork();
    auto *App = platform::Application::instance();
    QBarForm = App->createForm<TQBarForm>();
    AboutBox = App->createForm<TAboutBox>();
    QuixbarForm = App->createForm<TQuixbarForm>();
    CreditsForm = App->createForm<TCreditsForm>();
    PositionForm = App->createForm<TPositionForm>();
    ReadLauncherSettings();
    ReadInstallationState();
    QuixbarForm->ArrangeButtons();
    KeepBarReachable();
    KeepSpaceFree(QuixbarForm);
    ReadIdentity();
    ApplyLanguageTexts();
    InstallBarKeys();
}

void RunLauncher()
{
    LauncherStartup();
    auto *App = platform::Application::instance();
    App->setTitle(QStringLiteral("Quixbar " QX32_VERSION));
    // The bar is the program's one window in the task bar, so it carries the program's title.
    platform::setCaption(QuixbarForm, App->title());
    App->setHelpFile(QStringLiteral("Qx.Hlp"));
    App->setWindowIcon(platform::loadIcon(QStringLiteral(":/launcher/icon.png")));
    App->run();
}

void ResetLauncherForTests()
{
    platform::Application::instance()->resetForTests();
    QBarForm = nullptr;
    AboutBox = nullptr;
    QuixbarForm = nullptr;
    CreditsForm = nullptr;
    PositionForm = nullptr;
    ResetLauncherState();
    ResetBarKeys();
}

} // namespace launcher
