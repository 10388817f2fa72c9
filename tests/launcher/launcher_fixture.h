#pragma once

#include "platform/widgets/speedbutton.h"
#include "support/files.h"
#include "support/gui.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class QWidget;

// A launcher started in-process: a Windows directory and a program folder of its own per test,
// the shell launches and help requests recorded instead of carried out, and every form and the
// launcher state dropped afterwards.
class LauncherTest : public testsupport::GuiTest
{
public:
    // A button of a form by name.
    static platform::SpeedButton *button(QWidget *form, const char *name);
    static void click(QWidget *widget);

protected:
    void SetUp() override;
    void TearDown() override;

    // Files in the test's Windows directory and program folder.
    void writeWinIni(const QByteArray &bytes) { writeFile(winIniPath(), bytes); }
    void writeHalvaneIni(const QByteArray &bytes)
    {
        writeFile(winDir.filePath("Halvane.Ini"), bytes);
    }
    void writeLanguageFile(const QByteArray &bytes)
    {
        writeFile(programDir.filePath("Qx.Lng"), bytes);
    }
    QString winIniPath() const { return winDir.filePath("Win.Ini"); }
    QString programFolderPath() const { return programDir.folder(); }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        ASSERT_TRUE(testsupport::writeFileBytes(path, bytes)) << path.toStdString();
    }

    // Runs the start-up routine, then shows the main form as the message loop would, which
    // brings up the bar.
    void start();
    // start(), then the bar made the active window, as Alt+Tab or a click leaves it.
    void startActive(const QByteArray &winIni);
    void startHidden();

    // Mouse on the bar's move handle, at a position relative to it.
    static void press(const QPoint &at, Qt::MouseButton button = Qt::LeftButton);
    static void move(const QPoint &at, Qt::MouseButtons held = Qt::LeftButton);
    static void release(const QPoint &at, Qt::MouseButton button = Qt::LeftButton);
    // Drags the bar by its handle so that it is dropped with its top-left corner at To.
    static void dragBarTo(const QPoint &to);

    std::vector<std::pair<QString, QString>> launches;
    QStringList errorReports;
    std::vector<std::pair<QString, int>> helpRequests;

private:
    testsupport::TempWindowsDir winDir;
    testsupport::TempProgramFolder programDir;
};

// Win.Ini sections that mark products installed (0) or not (9999).
QByteArray productSections(bool copier, bool ocr, bool cabinet, bool phone);
