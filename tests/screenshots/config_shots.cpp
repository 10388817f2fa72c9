// config_screenshots OUTDIR: pictures of every window of the configuration tool in every shipped
// language, at the scale the program runs at (QT_SCALE_FACTOR), into OUTDIR/<language>/<scale>x/.
#include "shots.h"

#include "config/Dvc01.h"
#include "config/Dvc02.h"
#include "config/Dvc03.h"
#include "config/FatalErr.h"
#include "config/Message.h"
#include "config/Program.h"
#include "config/Welcome.h"
#include "platform/application.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace config;

namespace {

// Writes the settings files for one language into windir, restarts the configuration tool on them,
// and saves one picture of each window into out. The files come first so that the reset and
// start-up below run against this language's settings.
void shootLanguage(const QString &out, const QString &windir, const QString &program,
                   const QString &language)
{
    auto *app = platform::Application::instance();
    shots::writeFile(windir + QStringLiteral("/Win.Ini"),
                     "[Dovrane]\nLanguage=" + language.toUtf8()
                         + "\nBWDpi=300\nGreyDpi=200\nColourDpi=150\n"
                           "[Dovrane Configuration]\nRegistered User="
                         + shots::LongUser + "\n");
    shots::writeFile(windir + QStringLiteral("/Halvane.Ini"),
                     "[Dovrane]\nUser Name=" + shots::LongUser
                         + "\nVersion No=3.4.2.2c\n[Organisation]\nCompany Name="
                         + shots::LongCompany + "\n[Dovrane Configuration]\nVersion No=3.4\n");
    // Clears what the previous language's run left behind, so each language starts from the same
    // state.
    ResetConfigToolForTests();
    // A reset forgets the hooks.
    platform::exeFolderHook = [program] { return program; };
    InitConfigResources();
    DvConfStartUp();
    app->setTitle(QStringLiteral("Dovrane Configuration 3.4.2.2c"));
    // The welcome window is saved before the main form is shown.
    shots::save(out, QStringLiteral("dvconf32-welcome"), WelcomeForm);
    DvConfForm->show();
    shots::showTip(DvConfForm->SourceListBox);
    shots::save(out, QStringLiteral("dvconf32-dialog"), DvConfForm, true);

    // Each handler is registered before the call that opens its modal window. The about handler
    // registers the credits handler before clicking the credits button, so both windows are open
    // when the credits picture is taken. Both are then given mrOk, credits first, so both modal
    // loops end and AboutBitBtnClick returns.
    shots::onModal([out](QWidget *about) {
        shots::save(out, QStringLiteral("dvconf32-about"), about);
        shots::onModal([out, about](QWidget *credits) {
            shots::save(out, QStringLiteral("dvconf32-credits"), credits);
            platform::setModalResult(credits, platform::mrOk);
            platform::setModalResult(about, platform::mrOk);
        });
        AboutBox->CreditsButton->click();
    });
    DvConfForm->AboutBitBtnClick();

    // Messages 16 and 20 each open their own modal window, so each needs its own handler, closed
    // by its OK button.
    for (const int number : {16, 20}) {
        shots::onModal([out, number](QWidget *message) {
            shots::save(out, QStringLiteral("dvconf32-message-%1").arg(number), message);
            static_cast<TMessageForm *>(message)->OKButton->click();
        });
        DisplayMessage(number, QStringLiteral("Dovrane"));
    }

    shots::onModal([out](QWidget *report) {
        shots::save(out, QStringLiteral("dvconf32-error"), report);
        platform::setModalResult(report, platform::mrOk);
    });
    // The report window is closed by the handler above with mrOk.
    app->showException(QStringLiteral("Unable to write to /var/lib/halvane/Dv.Lng"));

    // Built directly rather than through the tool's start-up, and hidden before the reset; it is
    // destroyed when the function returns.
    TFatalErrorForm fatal;
    fatal.FatalErrNo->setText(QStringLiteral("4"));
    fatal.show();
    shots::save(out, QStringLiteral("dvconf32-fatal-error"), &fatal);
    fatal.hide();
    ResetConfigToolForTests();
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::Application app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: config_screenshots OUTDIR\n", stderr);
        return 2;
    }
    // Both folders are removed when main returns. HALVANE_WINDIR points the tool at the first one.
    QTemporaryDir windir;
    QTemporaryDir program;
    qputenv("HALVANE_WINDIR", windir.path().toLocal8Bit());
    for (const char *file : {"DvConf.Lng", "Dv.Lng", "Halvane.Msg"})
        shots::writeFile(program.filePath(QLatin1String(file)),
                         shots::shipped(QStringLiteral("copier/") + QLatin1String(file)));
    // The trailing slash is kept in the path that exeFolderHook returns.
    const QString folder = program.path() + QLatin1Char('/');
    // A ratio of 1.5 rounds to 2, giving "2x"; pictures for that run go to OUTDIR/<language>/2x.
    const QString scale = QString::number(qRound(app.devicePixelRatio())) + QLatin1Char('x');
    for (const QString &language : shots::Languages)
        shootLanguage(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + language
                          + QLatin1Char('/') + scale,
                      windir.path(), folder, language);
    return 0;
}
