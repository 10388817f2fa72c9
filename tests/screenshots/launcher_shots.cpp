// launcher_screenshots OUTDIR: pictures of every window of the launcher in every shipped language,
// at the scale the program runs at (QT_SCALE_FACTOR), into OUTDIR/<language>/<scale>x/.
#include "shots.h"

#include "launcher/Qx01.h"
#include "launcher/Qx02.h"
#include "launcher/Qx03.h"
#include "launcher/Qx04.h"
#include "platform/application.h"
#include "platform/shell.h"
#include "platform/widgets/speedbutton.h"

#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace launcher;

namespace {

// Settings text for one language and bar axis ("H" or "V"). It adds four product sections, each
// with Available Functions=0 and Install Path=/opt.
QByteArray winIni(const QString &language, const char *axis)
{
    QByteArray ini
        = "[Quixbar]\nLanguage=" + language.toUtf8() + "\nAxis=" + axis + "\nRow=0\nCol=25\n";
    for (const char *product : {"Dovrane", "Quillex", "Kavarn", "Tazlo"})
        ini += QByteArray("[") + product + "]\nAvailable Functions=0\nInstall Path=/opt\n";
    return ini;
}

// Makes two passes per language, one per axis. Halvane.Ini is written once because it does not
// change between passes; Win.Ini is rewritten for each pass.
void shootLanguage(const QString &out, const QString &windir, const QString &program,
                   const QString &language)
{
    const QByteArray halvane = "[Quixbar]\nUser Name=" + shots::LongUser
        + "\nVersion No=2.0.1.1\n[Organisation]\nCompany Name=" + shots::LongCompany + "\n";
    shots::writeFile(windir + QStringLiteral("/Halvane.Ini"), halvane);
    for (const char *axis : {"H", "V"}) {
        shots::writeFile(windir + QStringLiteral("/Win.Ini"), winIni(language, axis));
        // A reset forgets the hooks.
        platform::exeFolderHook = [program] { return program; };
        // Any shell call reports success.
        platform::shellExecuteHook = [](const QString &, const QString &) { return true; };
        LauncherStartup();
        QuixbarForm->show();
        shots::showTip(QuixbarForm->QBarBtn);
        // The H pass saves qx32-bar-row, the V pass qx32-bar-column.
        shots::save(out, QStringLiteral("qx32-bar-") + (axis[0] == 'H' ? "row" : "column"),
                    QuixbarForm, true);
        // Splash, about and credits are taken only in the H pass, so each is saved once per
        // language.
        if (axis[0] == 'H') {
            QBarForm->show();
            shots::save(out, QStringLiteral("qx32-splash"), QBarForm);
            AboutBox->show();
            shots::showTip(AboutBox->AboutOKButton);
            shots::save(out, QStringLiteral("qx32-about"), AboutBox, true);
            CreditsForm->show();
            shots::save(out, QStringLiteral("qx32-credits"), CreditsForm);
        }
        // The next pass starts from a fresh launcher, and its hooks are set again at the top of
        // the loop.
        ResetLauncherForTests();
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    platform::Application app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: launcher_screenshots OUTDIR\n", stderr);
        return 2;
    }
    QTemporaryDir windir;
    QTemporaryDir program;
    qputenv("HALVANE_WINDIR", windir.path().toLocal8Bit());
    // The shipped language and help files are copied into the folder that exeFolderHook returns.
    for (const char *file : {"Qx.Lng", "QX.HLP"})
        shots::writeFile(program.filePath(QLatin1String(file)),
                         shots::shipped(QStringLiteral("launcher/") + QLatin1String(file)));
    const QString folder = program.path() + QLatin1Char('/');
    // Rounded as in the configuration pictures: a ratio of 1.5 gives "2x".
    const QString scale = QString::number(qRound(app.devicePixelRatio())) + QLatin1Char('x');
    for (const QString &language : shots::Languages)
        shootLanguage(QString::fromLocal8Bit(argv[1]) + QLatin1Char('/') + language
                          + QLatin1Char('/') + scale,
                      windir.path(), folder, language);
    return 0;
}
