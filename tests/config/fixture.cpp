/*
 * Implements the shared ConfigTest fixture that the dialog, exit and fit tests build on. SetUp
 * resets the tool, checks that both temporary folders exist and sends the tool's program-folder
 * lookups and error reports into the test. Tests then call writeInstallation, startTool and
 * showDialog in that order. The read and write helpers address files by name within the Windows or
 * program folder.
 */
#include "fixture.h"

#include "config/Dvc01.h"
#include "config/Program.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTimer>

using namespace config;

void ConfigTest::SetUp()
{
    GuiTest::SetUp();
    ResetConfigToolForTests();
    InitConfigResources();
    ASSERT_TRUE(windir.isValid());
    ASSERT_TRUE(program.isValid());
    // Each error report is appended to errors, so tests can compare the exact messages and their
    // count.
    platform::exeFolderHook = [this] { return program.folder(); };
    platform::errorReportHook = [this](const QString &message) { errors.append(message); };
}

void ConfigTest::TearDown()
{
    platform::errorReportHook = nullptr;
    ResetConfigToolForTests();
    GuiTest::TearDown();
}

QString ConfigTest::winPath(const QString &name) const
{
    return windir.filePath(name);
}

QString ConfigTest::programPath(const QString &name) const
{
    return program.filePath(name);
}

void ConfigTest::writeWin(const QString &name, const QByteArray &bytes)
{
    ASSERT_TRUE(testsupport::writeFileBytes(winPath(name), bytes)) << name.toStdString();
}

void ConfigTest::writeProgram(const QString &name, const QByteArray &bytes)
{
    ASSERT_TRUE(testsupport::writeFileBytes(programPath(name), bytes)) << name.toStdString();
}

QByteArray ConfigTest::readWin(const QString &name) const
{
    return testsupport::readFileBytes(winPath(name));
}

QByteArray ConfigTest::readProgram(const QString &name) const
{
    return testsupport::readFileBytes(programPath(name));
}

void ConfigTest::writeInstallation()
{
    writeWin(QStringLiteral("Win.Ini"), OrdinaryWinIni);
    writeWin(QStringLiteral("Halvane.Ini"), OrdinaryHalvaneIni);
    writeProgram(QStringLiteral("Halvane.Msg"), OrdinaryCatalogue);
    writeProgram(QStringLiteral("Dv.Lng"), OrdinaryDvLng);
    // DvConf.Lng holds only the English Exit caption E&xit, whose access key Alt+X the exit tests
    // press.
    writeProgram(QStringLiteral("DvConf.Lng"), "[eng]\nCaption.ExitButton=E&xit\n");
}

void ConfigTest::startTool()
{
    DvConfStartUp();
    app().setTitle(QStringLiteral("Dovrane Configuration 3.4.2.2c"));
}

void ConfigTest::showDialog()
{
    // Because this helper returns void, a failed ASSERT ends only the helper; the calling test
    // keeps running.
    ASSERT_NE(DvConfForm, nullptr);
    DvConfForm->show();
}

void clickLater(QAbstractButton *button)
{
    // The zero-delay timer clicks only once the event loop runs, which lets a modal box opened
    // just before take the click. Because the button is the timer's context object, the click is
    // dropped if the button is destroyed first.
    QTimer::singleShot(0, button, &QAbstractButton::click);
}
