// The launcher on two screens side by side (Xorg's dummy driver with Xinerama): a bar stored on
// the second screen comes up exactly there, and one stored beyond every screen comes up where
// it can be reached.
#include "support/files.h"
#include "support/paths.h"
#include "support/xvfb.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using testsupport::XWindow;

struct PlaceCase
{
    const char *name;
    QPoint stored; // Col, Row
    QPoint shown;

    friend void PrintTo(const PlaceCase &row, std::ostream *out) { *out << row.name; }
};

const PlaceCase PlaceCases[] = {
    {"on the second screen", {1500, 300}, {1500, 300}},
    {"beyond every screen", {5000, 300}, {25, 0}},
    {"below every screen", {300, 2000}, {25, 0}},
};

class TwoScreensE2E : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(TwoScreensE2E, StoredPlace)
{
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("Xorg")).isEmpty())
        GTEST_SKIP() << "needs root and Xorg with the dummy driver";
    const PlaceCase &c = GetParam();
    testsupport::Xvfb x(testsupport::sourceDir() + QStringLiteral("/tests/e2e/xorg-2screens.conf"),
                        QSize(2304, 800));
    ASSERT_TRUE(x.isRunning()) << x.errorString().toStdString();
    testsupport::TempFolder root;
    const QString program = root.filePath("Qx");
    ASSERT_TRUE(QDir().mkpath(program));
    for (const QString &name : testsupport::folderEntries(testsupport::launcherDir())) {
        ASSERT_TRUE(QFile::copy(testsupport::launcherDir() + '/' + name, program + '/' + name));
        QFile::setPermissions(program + '/' + name,
                              QFile(testsupport::launcherDir() + '/' + name).permissions());
    }
    ASSERT_TRUE(testsupport::writeFileBytes(root.filePath("Win.Ini"),
                                            "[Quixbar]\nCol=" + QByteArray::number(c.stored.x())
                                                + "\nRow=" + QByteArray::number(c.stored.y())
                                                + "\n"));
    testsupport::XProgram qx(x);
    ASSERT_TRUE(qx.start(program + "/Qx32", {}, program, {{"HALVANE_WINDIR", root.path()}}));
    const auto bar = qx.waitForWindow(
        [](const XWindow &w) { return w.name == QStringLiteral("Quixbar 2.0.1.1"); });
    ASSERT_TRUE(bar) << qx.output().toStdString();
    EXPECT_EQ(bar->geometry.topLeft(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Rows, TwoScreensE2E, ::testing::ValuesIn(PlaceCases),
                         [](const ::testing::TestParamInfo<PlaceCase> &row) {
                             QString name = QString::fromLatin1(row.param.name);
                             name.replace(QLatin1Char(' '), QLatin1Char('_'));
                             return name.toStdString();
                         });

} // namespace
