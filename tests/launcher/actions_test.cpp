// What the bar's buttons and the About and Credits boxes do.
#include "launcher_fixture.h"
#include "platform/widgets/speedbutton.h"
#include "support/table.h"

#include "launcher/Qx01.h"
#include "launcher/Qx02.h"
#include "launcher/Qx03.h"
#include "launcher/Qx04.h"
#include "launcher/Starts.h"

#include "platform/application.h"
#include "platform/shell.h"

#include <QAccessible>
#include <QApplication>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPushButton>
#include <QScreen>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>

using namespace launcher;

// Each product button asks the shell for its own program, by bare name, in its product's
// folder exactly as stored; each click is one more request.
TEST_F(LauncherTest, ProductButtonsLaunchTheirPrograms)
{
    writeWinIni("[Dovrane]\nAvailable Functions=0\nInstall Path=D:\\Suite\\Dv\n"
                "[Quillex]\nAvailable Functions=0\nInstall Path=/opt/halvane/Qx/\n"
                "[Kavarn]\nAvailable Functions=0\nInstall Path=Kv\n"
                "[Tazlo]\nAvailable Functions=0\n");
    startHidden();
    const struct
    {
        const char *button;
        const char *file;
        const char *directory;
    } cases[] = {
        {"DVButton", "Dv32.Exe", "D:\\Suite\\Dv"},
        {"ConfigButton", "DvConf32.Exe", "D:\\Suite\\Dv"},
        {"OCRButton", "Qx32.Exe", "/opt/halvane/Qx/"},
        {"CabinetButton", "Kv32.Exe", "Kv"},
        {"PhoneButton", "Tz32.Exe", "\\Program files\\Halvane\\Tz"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        launches.clear();
        click(button(QuixbarForm, c.button));
        click(button(QuixbarForm, c.button));
        const std::pair<QString, QString> want(QString::fromLatin1(c.file),
                                               QString::fromLatin1(c.directory));
        EXPECT_EQ(launches, (std::vector<std::pair<QString, QString>> {want, want}));
    }
    EXPECT_FALSE(platform::Application::instance()->terminated());
}

// Help sets the full path of QX.HLP beside the program, for good, and asks for its contents.
TEST_F(LauncherTest, HelpOpensTheHelpFileContents)
{
    startHidden();
    auto *app = platform::Application::instance();
    app->setHelpFile(QStringLiteral("Qx.Hlp"));
    click(QuixbarForm->HelpButton);
    click(QuixbarForm->HelpButton);
    const std::pair<QString, int> want(programFolderPath() + "QX.HLP",
                                       platform::Application::HelpContents);
    EXPECT_EQ(helpRequests, (std::vector<std::pair<QString, int>> {want, want}));
    EXPECT_EQ(app->helpFile(), programFolderPath() + "QX.HLP");
    EXPECT_EQ(platform::Application::HelpContents, 3);
}

namespace {

// Runs Step from the event loop once it is idle: inside the modal loop that opens next.
void whenIdle(std::function<void()> Step)
{
    QTimer::singleShot(0, qApp, std::move(Step));
}

} // namespace

// About shows the identity read at start-up; Credits opens over it, and its OK returns to the
// About box with the focus on its OK button; that OK closes the About box.
TEST_F(LauncherTest, AboutAndCreditsRoundTrip)
{
    writeHalvaneIni("[Quixbar]\nUser Name=Ann Lee\nVersion No=2.0.1\n"
                    "[Organisation]\nCompany Name=Acme & Co\n");
    start();
    // A change after start-up does not reach the box.
    writeHalvaneIni("[Quixbar]\nUser Name=Someone Else\n");
    bool aboutUp = false, creditsUp = false, aboutStillUp = false, okFocused = false;
    QString user, company, version;
    QTimer bound;
    bound.setSingleShot(true);
    QObject::connect(&bound, &QTimer::timeout, [] {
        AboutBox->hide();
        CreditsForm->hide();
    });
    bound.start(20000);
    whenIdle([&] {
        aboutUp = AboutBox->isVisible();
        user = AboutBox->AboutUserField->text();
        company = AboutBox->AboutCompanyField->text();
        version = AboutBox->AboutVersionField->text();
        whenIdle([&] {
            creditsUp = CreditsForm->isVisible();
            whenIdle([&] {
                aboutStillUp = AboutBox->isVisible() && !CreditsForm->isVisible();
                okFocused = AboutBox->focusWidget() == AboutBox->AboutOKButton;
                click(AboutBox->AboutOKButton);
            });
            click(CreditsForm->OKButton);
        });
        AboutBox->AuthorButton->setFocus(); // as pressing it with the mouse does
        click(AboutBox->AuthorButton);
    });
    click(QuixbarForm->AboutButton); // returns when the About box closes
    bound.stop();
    EXPECT_TRUE(aboutUp);
    EXPECT_TRUE(creditsUp);
    EXPECT_TRUE(aboutStillUp);
    EXPECT_TRUE(okFocused);
    EXPECT_FALSE(AboutBox->isVisible());
    EXPECT_EQ(user, QStringLiteral("Ann Lee"));
    EXPECT_EQ(company, QStringLiteral("Acme & Co"));
    EXPECT_EQ(version, QStringLiteral("2.0.1"));
    EXPECT_TRUE(QuixbarForm->isVisible());
}

// Without Halvane.Ini the box shows the user and company "Unknown" and an empty version.
TEST_F(LauncherTest, AboutWithoutIdentityFile)
{
    start();
    whenIdle([] { click(AboutBox->AboutOKButton); });
    click(QuixbarForm->AboutButton);
    EXPECT_EQ(AboutBox->AboutUserField->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(AboutBox->AboutCompanyField->text(), QStringLiteral("Unknown"));
    EXPECT_EQ(AboutBox->AboutVersionField->text(), QString());
}

// The About and Credits boxes are centred each time they are shown, not once when made: a box
// placed where no screen is any more (screens changed) still comes up in sight.
TEST_F(LauncherTest, AboutAndCreditsAreCentredEachTimeTheyShow)
{
    start();
    AboutBox->move(5000, 5000);
    CreditsForm->move(-4000, 3000);
    QPoint aboutAt, creditsAt;
    whenIdle([&] {
        aboutAt = AboutBox->pos();
        whenIdle([&] {
            creditsAt = CreditsForm->pos();
            whenIdle([] { click(AboutBox->AboutOKButton); });
            click(CreditsForm->OKButton);
        });
        click(AboutBox->AuthorButton);
    });
    click(QuixbarForm->AboutButton);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QRect(aboutAt, AboutBox->size())))
        << aboutAt.x() << "," << aboutAt.y();
    EXPECT_TRUE(screen.contains(QRect(creditsAt, CreditsForm->size())))
        << creditsAt.x() << "," << creditsAt.y();
    AboutBox->centerOnScreen();
    CreditsForm->centerOnScreen();
    EXPECT_EQ(aboutAt, AboutBox->pos());
    EXPECT_EQ(creditsAt, CreditsForm->pos());
}

// The Credits button shows no hint, not even the box's own, which its OK button does show.
TEST_F(LauncherTest, CreditsButtonShowsNoHint)
{
    startHidden();
    AboutBox->show();
    // The text the tip shows, or nothing when none comes up.
    const auto askHint = [](QWidget *control) {
        QHelpEvent ask(QEvent::ToolTip, QPoint(5, 5), control->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(control, &ask);
        if (!QToolTip::isVisible())
            return QString();
        QTextDocument shown;
        shown.setHtml(QToolTip::text());
        return shown.toPlainText();
    };
    // Asked first: a tip once shown fades out slowly.
    EXPECT_EQ(askHint(AboutBox->AuthorButton), QString());
    EXPECT_EQ(askHint(AboutBox->AboutOKButton), QStringLiteral("Problem"));
    QToolTip::hideText();
}

// A product button goes to the shell's launch with its program name and its folder exactly as
// stored, and a failed start changes nothing.
TEST_F(LauncherTest, LaunchGoesToTheShell)
{
    startHidden();
    ResetLauncherState(); // clears what start-up read
    std::vector<std::pair<QString, QString>> started;
    platform::shellExecuteHook = [&](const QString &file, const QString &directory) {
        started.emplace_back(file, directory);
        return false; // a failed start changes nothing
    };
    CabinetPath = QStringLiteral("C:\\Halvane\\Kv");
    click(QuixbarForm->CabinetButton);
    platform::shellExecuteHook = nullptr;
    EXPECT_EQ(started,
              (std::vector<std::pair<QString, QString>> {
                  {QStringLiteral("Kv32.Exe"), QStringLiteral("C:\\Halvane\\Kv")}}));
    EXPECT_TRUE(errorReports.isEmpty());
}

// Exit is the bar's only way out, so a request to close the bar (the window manager's close
// box, Alt+F4) leaves it on the screen instead of hiding it with the program still running.
TEST_F(LauncherTest, ClosingTheBarLeavesItOpen)
{
    startHidden();
    QuixbarForm->show();
    EXPECT_FALSE(QuixbarForm->close());
    EXPECT_TRUE(QuixbarForm->isVisible());
    EXPECT_FALSE(platform::Application::instance()->terminated());
}

// The About box's labels take the size of the captions the language file gives them, however
// much longer than the built-in ones, so that no translation is cut short; and a user name is
// shown as written, "&" included.
TEST_F(LauncherTest, AboutLabelsFitTheirTranslatedCaptions)
{
    writeLanguageFile("[eng]\nCaption.AboutUserLabel=Registered user of this copy\n"
                      "Caption.AboutCompanyLabel=Soci\xC3\xA9t\xC3\xA9 enregistr\xC3\xA9"
                      "e\n"
                      "Caption.AboutVersionLabel=&Version of the launcher\n");
    writeHalvaneIni("[Quixbar]\nUser Name=Ann & Bob Lee-Smithington\n");
    startHidden();
    AboutBox->show();
    const platform::Label *labels[] = {AboutBox->AboutUserLabel, AboutBox->AboutCompanyLabel,
                                       AboutBox->AboutVersionNoLabel, AboutBox->AboutUserField};
    for (const platform::Label *label : labels) {
        SCOPED_TRACE(label->objectName().toStdString());
        ASSERT_FALSE(label->text().isEmpty());
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    }
    EXPECT_EQ(AboutBox->AboutVersionNoLabel->text(), QStringLiteral("Version of the launcher"));
    EXPECT_EQ(AboutBox->AboutUserField->text(), QStringLiteral("Ann & Bob Lee-Smithington"));
    AboutBox->hide();
}

// Every bar button is named after its hint for screen readers, and described by it as plain
// text; the bar is a window, its About box a dialog.
TEST_F(LauncherTest, BarButtonsAreNamedForScreenReaders)
{
    writeWinIni(productSections(true, true, true, true));
    startHidden();
    for (platform::SpeedButton *button :
         {QuixbarForm->QBarBtn, QuixbarForm->DVButton, QuixbarForm->ConfigButton,
          QuixbarForm->OCRButton, QuixbarForm->CabinetButton, QuixbarForm->PhoneButton,
          QuixbarForm->HelpButton, QuixbarForm->AboutButton, QuixbarForm->ExitButton}) {
        SCOPED_TRACE(button->objectName().toStdString());
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_FALSE(platform::hint(button).isEmpty());
        EXPECT_EQ(iface->text(QAccessible::Name), platform::hint(button));
        EXPECT_EQ(iface->text(QAccessible::Description), platform::hint(button));
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(QuixbarForm)->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(AboutBox)->role(), QAccessible::Dialog);
}

namespace {

struct FeedbackCase
{
    const char *name;
    QByteArray languageFile; // none when empty
    const char *button;
    const char *icon;
    const char *description;

    friend void PrintTo(const FeedbackCase &row, std::ostream *out) { *out << row.name; }
};

const FeedbackCase feedbackCases[] = {
    {"from the language file", "[eng]\nCaption.Starting=Now starting %s...\n", "DVButton", BarIcon,
     "Now starting Halvane Dovrane..."},
    {"an older language file", "[eng]\nHint.ExitButton=Leave\n", "ConfigButton", ConfigIcon,
     "Starting Halvane Dovrane Configuration"},
    {"no language file", {}, "PhoneButton", BarIcon, "Starting Halvane Tazlo"},
};

class StartFeedbackTest : public LauncherTest, public ::testing::WithParamInterface<FeedbackCase>
{
};

} // namespace

// The desktop's feedback for a product start names the product by its button's hint and says
// what happens in the user's language; a language file from before that text says it in English.
TEST_P(StartFeedbackTest, InTheUsersLanguage)
{
    const FeedbackCase &c = GetParam();
    if (!c.languageFile.isEmpty())
        writeLanguageFile(c.languageFile);
    startHidden();
    const QWidget *button = LauncherTest::button(QuixbarForm, c.button);
    const platform::LaunchFeedback feedback = ProductFeedback(button, c.icon);
    EXPECT_EQ(feedback.name, platform::hint(button));
    EXPECT_EQ(feedback.description, QString::fromUtf8(c.description));
    EXPECT_EQ(feedback.icon, QString::fromLatin1(c.icon));
}

INSTANTIATE_TEST_SUITE_P(Rows, StartFeedbackTest, ::testing::ValuesIn(feedbackCases),
                         testsupport::rowName<FeedbackCase>);
