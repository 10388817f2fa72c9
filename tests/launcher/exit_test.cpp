// Exit: the bar's position and orientation reach Win.Ini byte for byte, then the program ends;
// a failed write is reported and the bar stays.
#include "launcher_fixture.h"
#include "support/table.h"

#include "launcher/Qx01.h"
#include "launcher/Qx02.h"

#include "platform/application.h"

#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <optional>

using namespace launcher;

namespace {

struct ExitCase
{
    const char *name;
    std::optional<QByteArray> before; // Win.Ini at start-up; nullopt: no file
    std::optional<QPoint> dropAt; // a drag before Exit
    QByteArray after;

    friend void PrintTo(const ExitCase &row, std::ostream *out) { *out << row.name; }
};

// Each row: Win.Ini before, what the user did, and Win.Ini after Exit.
const ExitCase exitCases[] = {
    {"no Win.Ini: a new file with the defaults", std::nullopt, std::nullopt,
     "[Quixbar]\nRow=0\nCol=25\nAxis=H\n"},
    {"other sections stay, the new section goes at the end",
     "; settings\n[Dovrane]\nAvailable Functions=0\n\n[Other]\nx=1\n", std::nullopt,
     "; settings\n[Dovrane]\nAvailable Functions=0\n\n[Other]\nx=1\n"
     "[Quixbar]\nRow=0\nCol=25\nAxis=H\n"},
    {"lower-case section and keys are replaced in place",
     "[quixbar]\nrow=5\ncol=7\naxis=V\nlanguage=eng\n[Kavarn]\nAvailable Functions=1\n",
     QPoint(300, 40),
     "[quixbar]\nrow=40\ncol=300\naxis=V\nlanguage=eng\n[Kavarn]\nAvailable Functions=1\n"},
    {"dropped past the top-left corner keeps a negative Col",
     "[Quixbar]\nRow=100\nCol=200\nAxis=H\n", QPoint(-12, -30),
     "[Quixbar]\nRow=0\nCol=-12\nAxis=H\n"},
    {"a column dropped at left -40 is stored at Col 0", "[Quixbar]\nRow=100\nCol=200\nAxis=V\n",
     QPoint(-40, 300), "[Quixbar]\nRow=300\nCol=0\nAxis=V\n"},
    {"an unknown axis is written back as read", "[Quixbar]\nAxis=X\nRow=3\nCol=4\n", std::nullopt,
     "[Quixbar]\nAxis=X\nRow=3\nCol=4\n"},
    {"a docked switch of axis is stored", "[Quixbar]\nAxis=V\nRow=50\nCol=60\n", QPoint(60, -8),
     "[Quixbar]\nAxis=H\nRow=0\nCol=60\n"},
};

class LauncherExitTest : public LauncherTest, public ::testing::WithParamInterface<ExitCase>
{
};

} // namespace

TEST_P(LauncherExitTest, ExitWritesPositionAndAxis)
{
    const ExitCase &c = GetParam();
    auto *app = platform::Application::instance();
    if (c.before)
        writeWinIni(*c.before);
    start();
    if (c.dropAt)
        dragBarTo(*c.dropAt);
    click(QuixbarForm->ExitButton);
    app->processMessages();
    EXPECT_EQ(testsupport::readFileBytes(winIniPath()), c.after);
    EXPECT_TRUE(errorReports.isEmpty()) << errorReports.join('|').toStdString();
    EXPECT_TRUE(app->terminated());
}

INSTANTIATE_TEST_SUITE_P(Rows, LauncherExitTest, ::testing::ValuesIn(exitCases),
                         testsupport::rowName<ExitCase>);

// A Win.Ini that cannot be written: the program's default error report names the file, under
// the program's title with an error icon; nothing is written; the bar stays; a second Exit,
// once the file is writable again, starts over with Row and ends the program.
TEST_F(LauncherTest, FailedExitWriteIsReportedAndTheBarStays)
{
    const QByteArray before = "[Quixbar]\nRow=7\nCol=9\nAxis=V\n";
    writeWinIni(before);
    auto lock = std::make_unique<testsupport::ReadOnlyGuard>(winIniPath());
    ASSERT_TRUE(lock->ok()) << lock->description().toStdString();

    auto *app = platform::Application::instance();
    platform::errorReportHook = nullptr; // the real report
    struct Report
    {
        QString Text, title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    std::vector<Report> reports;
    bool barStayed = false;
    QByteArray afterFailure;
    QTimer watch;
    // Answers each report box as soon as it is up.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        reports.push_back({box->text(), box->windowTitle(), box->icon()});
        box->accept();
    });
    watch.start(10);
    // A bound on the whole run, so that a fault cannot hang the test.
    QTimer::singleShot(20000, app, [&] { app->terminate(); });
    QTimer::singleShot(0, app, [&] {
        dragBarTo({300, 40});
        click(QuixbarForm->ExitButton); // returns once the report is answered
        barStayed = QuixbarForm->isVisible() && !app->terminated();
        afterFailure = testsupport::readFileBytes(winIniPath());
        lock.reset();
        click(QuixbarForm->ExitButton);
    });
    RunLauncher();
    watch.stop();

    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].Text, QStringLiteral("Unable to write to Win.Ini."));
    EXPECT_EQ(reports[0].title, QStringLiteral("Quixbar 2.0.1.1"));
    EXPECT_EQ(reports[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(barStayed);
    EXPECT_EQ(afterFailure, before);
    EXPECT_EQ(testsupport::readFileBytes(winIniPath()), "[Quixbar]\nRow=40\nCol=300\nAxis=V\n");
    EXPECT_TRUE(app->terminated());
}
