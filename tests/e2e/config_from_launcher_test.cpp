// The configuration button of a running Qx32 opens DvConf32 from the copier's folder: the real
// launcher and the real tool, each from a temporary copy of its built folder, on one Xvfb.
#include "support/files.h"
#include "support/paths.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace testsupport;

namespace {

const QPoint CancelButton(368 + 60, 206 + 16);

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    for (const QString &name : folderEntries(from)) {
        if (!QFile::copy(from + '/' + name, to + '/' + name))
            return false;
    }
    return true;
}

// Pressing the bar's configuration button starts the copier folder's DvConf32 there; its dialog
// comes up, and its Cancel leaves every settings file as it was.
TEST(ConfigFromLauncher, ConfigButtonOpensTheDialogFromTheCopierFolder)
{
    Xvfb x(QSize(1024, 768));
    ASSERT_TRUE(x.isRunning()) << x.errorString().toStdString();
    TempFolder root;
    const QString launcher = root.filePath("Halvane/Qx");
    const QString copier = root.filePath("Halvane/Dv");
    const QString windows = root.filePath("Windows");
    ASSERT_TRUE(copyFolder(launcherDir(), launcher));
    ASSERT_TRUE(copyFolder(copierDir(), copier));
    ASSERT_TRUE(QDir().mkpath(windows));
    const QByteArray winIni = "[Quixbar]\r\nLanguage=eng\r\nAxis=H\r\nRow=40\r\nCol=30\r\n"
                              "[Dovrane]\r\nAvailable Functions=1\r\nInstall Path="
        + QFile::encodeName(copier) + "\r\nLanguage=eng\r\nBWDpi=300\r\n";
    const QByteArray halvaneIni = "[Dovrane]\r\nUser Name=Ada Byrne\r\n"
                                  "[Organisation]\r\nCompany Name=Nordhavn Prints\r\n";
    ASSERT_TRUE(writeFileBytes(windows + "/Win.Ini", winIni));
    ASSERT_TRUE(writeFileBytes(windows + "/Halvane.Ini", halvaneIni));
    const QByteArray dvLng = readFileBytes(copier + "/Dv.Lng");

    XProgram qx(x);
    ASSERT_TRUE(qx.start(launcher + "/Qx32", {}, root.path(), {{"HALVANE_WINDIR", windows}}))
        << qx.output().toStdString();
    QString failure;
    // Whatever happens below, the tool does not outlive the test.
    const auto tool = openConfigToolFromBar(x, qx, copier, &failure);
    ASSERT_TRUE(tool) << failure.toStdString() << qx.output().toStdString();
    const XWindow &dialog = tool->dialog;
    const qint64 pid = tool->process.pid;

    ASSERT_TRUE(x.activate(dialog.id));
    ASSERT_TRUE(x.click(dialog.geometry.topLeft() + CancelButton));
    EXPECT_TRUE(pollUntil(
        [&] { return !QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(pid)); }, 15s));
    EXPECT_TRUE(qx.isRunning());
    EXPECT_EQ(readFileBytes(windows + "/Win.Ini"), winIni);
    EXPECT_EQ(readFileBytes(windows + "/Halvane.Ini"), halvaneIni);
    EXPECT_EQ(readFileBytes(copier + "/Dv.Lng"), dvLng);
}

} // namespace
