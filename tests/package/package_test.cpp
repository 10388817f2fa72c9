// The Debian package as scripts/package builds it from this tree: its control data, every file it
// holds and where, the install state it gives every account, its menu entries and icons, what
// Debian's checkers say about it, and the real programs run from the unpacked package by a fresh
// user on Xvfb.
#include "platform/settings/profile.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/xvfb.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace testsupport;

namespace {

const QString Version = QStringLiteral(HALVANE_VERSION);
const QString LauncherFolder = QStringLiteral("/usr/lib/halvane/Qx");
const QString CopierFolder = QStringLiteral("/usr/lib/halvane/Dv");
const QString SharedPaperSizes = QStringLiteral("/var/lib/halvane/Dv.Lng");
const QString QuixbarEntry = QStringLiteral("/usr/share/applications/org.halvane.Quixbar.desktop");
const QString ConfigEntry
    = QStringLiteral("/usr/share/applications/org.halvane.DovraneConfiguration.desktop");
const int IconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
const QStringList IconNames = {"org.halvane.Quixbar", "org.halvane.DovraneConfiguration"};

// What a run of a command gave.
struct Result
{
    bool ok = false; // started, ended within the time and with exit code 0
    QByteArray out;
    QByteArray err;
};

Result run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Result result;
    if (!process.waitForStarted(10000))
        return result;
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(240000);
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    result.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return result;
}

bool hasTool(const QString &tool)
{
    return !QStandardPaths::findExecutable(tool).isEmpty();
}

// One entry of the package's file list (dpkg-deb -c).
struct Entry
{
    QString mode; // "-rw-r--r--", "lrwxrwxrwx", ...
    QString owner; // "root/root"
    QString target; // of a link
};

// The first line that starts with key, after it; empty when none.
QByteArray lineValue(const QByteArray &text, const QByteArray &key)
{
    for (const QByteArray &line : text.split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed();
    }
    return {};
}

// A value of a desktop entry's [Desktop Entry] group, as the file spells it.
QString desktopValue(const QString &file, const QString &key)
{
    const QByteArray text = readFileBytes(file);
    return QString::fromUtf8(lineValue(text, key.toUtf8() + '='));
}

class Package : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasTool("dpkg-deb") || !hasTool("dpkg"))
            GTEST_SKIP() << "dpkg-deb is missing: no Debian package to check here";
        const Result arch = run("dpkg", {"--print-architecture"});
        ASSERT_TRUE(arch.ok);
        m_deb = QStringLiteral(HALVANE_PACKAGE_DIR "/halvane-suite_%1_%2.deb")
                    .arg(Version, QString::fromUtf8(arch.out.trimmed()));
        if (!QFileInfo::exists(m_deb) && !hasTool("dh"))
            GTEST_SKIP() << "debhelper is missing, so scripts/package built no package";
        ASSERT_TRUE(QFileInfo::exists(m_deb)) << "scripts/package left no " << m_deb.toStdString();
        ASSERT_TRUE(m_root.isValid());
        const Result unpack = run("dpkg", {"-x", m_deb, m_root.path()});
        ASSERT_TRUE(unpack.ok) << unpack.err.toStdString();
    }

    // A path of the unpacked package.
    QString unpacked(const QString &path) const { return m_root.path() + path; }

    QMap<QString, Entry> listing() const
    {
        const Result list = run("dpkg-deb", {"-c", m_deb});
        EXPECT_TRUE(list.ok) << list.err.toStdString();
        QMap<QString, Entry> entries;
        const QRegularExpression line(
            QStringLiteral(R"(^(\S+)\s+(\S+)\s+\d+\s+\S+\s+\S+\s+\.(/\S*?)/?(?: -> (\S+))?$)"));
        for (const QByteArray &text : list.out.split('\n')) {
            if (text.isEmpty())
                continue;
            const auto match = line.match(QString::fromUtf8(text));
            EXPECT_TRUE(match.hasMatch()) << text.toStdString();
            entries.insert(match.captured(3),
                           Entry {match.captured(1), match.captured(2), match.captured(4)});
        }
        return entries;
    }

    QString m_deb;
    TempFolder m_root;
};

// The package's name, version and architecture, what it needs, and which files are the
// administrator's to edit.
TEST_F(Package, ControlDataNamesVersionDependenciesAndConffiles)
{
    const Result fields = run("dpkg-deb", {"-f", m_deb});
    ASSERT_TRUE(fields.ok) << fields.err.toStdString();
    EXPECT_EQ(lineValue(fields.out, "Package:"), "halvane-suite");
    EXPECT_EQ(lineValue(fields.out, "Version:"), Version.toUtf8());
    EXPECT_FALSE(lineValue(fields.out, "Maintainer:").isEmpty());
    EXPECT_FALSE(lineValue(fields.out, "Section:").isEmpty());
    EXPECT_FALSE(lineValue(fields.out, "Description:").isEmpty());
    EXPECT_EQ(lineValue(fields.out, "Recommends:"), "libsane1");
    const QByteArray depends = lineValue(fields.out, "Depends:");
    // From the programs' libraries (dh_shlibdeps), and what the maintainer scripts and the
    // windows need, with a font of the design's metrics.
    for (const char *package : {"libqt6widgets6 ", "libqt6gui6 ", "libqt6core6 ", "libc6 ",
                                "adduser", "qt6-qpa-plugins", "fonts-liberation2"})
        EXPECT_TRUE(depends.contains(package)) << package << " not in " << depends.toStdString();

    TempFolder control;
    const Result unpack = run("dpkg-deb", {"-e", m_deb, control.path()});
    ASSERT_TRUE(unpack.ok) << unpack.err.toStdString();
    EXPECT_EQ(readFileBytes(control.filePath("conffiles")),
              "/etc/xdg/halvane/Halvane.Ini\n/etc/xdg/halvane/Win.Ini\n");
    for (const char *script : {"postinst", "postrm"})
        EXPECT_TRUE(QFileInfo(control.filePath(script)).isExecutable()) << script;
}

// Every file of the package, with its owner, mode and link target: the programs and their files
// in /usr/lib/halvane, the copier's paper sizes behind a link into /var/lib/halvane (which the
// maintainer scripts fill, so the package itself holds nothing under /var), and the desktop's
// files under /usr/share. Nothing more.
TEST_F(Package, HoldsExactlyTheSuitesFilesWhereTheSystemLooks)
{
    const QString program = "-rwxr-xr-x", file = "-rw-r--r--";
    QMap<QString, Entry> expected = {
        {LauncherFolder + "/Qx32", {program, "root/root", {}}},
        {LauncherFolder + "/HalvaneHelp", {program, "root/root", {}}},
        {LauncherFolder + "/Qx.Lng", {file, "root/root", {}}},
        {LauncherFolder + "/QX.HLP", {file, "root/root", {}}},
        {CopierFolder + "/DvConf32", {program, "root/root", {}}},
        {CopierFolder + "/DvConf.Lng", {file, "root/root", {}}},
        {CopierFolder + "/Halvane.Msg", {file, "root/root", {}}},
        {CopierFolder + "/Dv.Lng", {"lrwxrwxrwx", "root/root", SharedPaperSizes}},
        {"/usr/share/halvane/Dv.Lng", {file, "root/root", {}}},
        {QuixbarEntry, {file, "root/root", {}}},
        {ConfigEntry, {file, "root/root", {}}},
        {"/usr/share/metainfo/org.halvane.Quixbar.metainfo.xml", {file, "root/root", {}}},
        {"/usr/share/metainfo/org.halvane.DovraneConfiguration.metainfo.xml",
         {file, "root/root", {}}},
        {"/etc/xdg/halvane/Win.Ini", {file, "root/root", {}}},
        {"/etc/xdg/halvane/Halvane.Ini", {file, "root/root", {}}},
        {"/usr/share/doc/halvane-suite/copyright", {file, "root/root", {}}},
        {"/usr/share/doc/halvane-suite/changelog.gz", {file, "root/root", {}}},
        {"/usr/share/lintian/overrides/halvane-suite", {file, "root/root", {}}},
    };
    for (int size : IconSizes) {
        for (const QString &name : IconNames) {
            for (const char *scale : {"", "@2"})
                expected.insert(QStringLiteral("/usr/share/icons/hicolor/%1x%1%2/apps/%3.png")
                                    .arg(size)
                                    .arg(scale, name),
                                {file, "root/root", {}});
        }
    }

    QMap<QString, Entry> files;
    const QMap<QString, Entry> entries = listing();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->mode.startsWith('d'))
            EXPECT_EQ(it->owner, "root/root") << it.key().toStdString();
        else
            files.insert(it.key(), *it);
    }
    for (auto it = files.begin(); it != files.end(); ++it)
        EXPECT_TRUE(expected.contains(it.key())) << "unexpected " << it.key().toStdString();
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!files.contains(it.key())) {
            ADD_FAILURE() << "missing " << it.key().toStdString();
            continue;
        }
        const Entry &entry = files[it.key()];
        EXPECT_EQ(entry.mode, it->mode) << it.key().toStdString();
        EXPECT_EQ(entry.owner, it->owner) << it.key().toStdString();
        EXPECT_EQ(entry.target, it->target) << it.key().toStdString();
    }
}

// The files the suite ships reach the package byte for byte: beside the programs, and the
// default paper sizes for the maintainer scripts to copy into /var/lib/halvane.
TEST_F(Package, ShipsTheSuitesFilesAsTheyAre)
{
    const QList<QPair<QString, QString>> shipped = {
        {LauncherFolder + "/Qx.Lng", "suite/launcher/Qx.Lng"},
        {LauncherFolder + "/QX.HLP", "suite/launcher/QX.HLP"},
        {CopierFolder + "/DvConf.Lng", "suite/copier/DvConf.Lng"},
        {CopierFolder + "/Halvane.Msg", "suite/copier/Halvane.Msg"},
        {"/usr/share/halvane/Dv.Lng", "suite/copier/Dv.Lng"},
        {"/usr/share/metainfo/org.halvane.Quixbar.metainfo.xml",
         "suite/desktop/org.halvane.Quixbar.metainfo.xml"},
    };
    for (const auto &[installed, source] : shipped)
        EXPECT_EQ(readFileBytes(unpacked(installed)), readFileBytes(sourceDir() + '/' + source))
            << installed.toStdString();
}

// What an installer of the suite places for every account, read through the settings layer: the
// copier installed in its folder, its language and the launcher's, and the products' versions.
TEST_F(Package, GivesEveryAccountTheInstallState)
{
    struct Case
    {
        QString file, section, key;
        QString value;
    };
    const QList<Case> cases = {
        {"Win.Ini", "Quixbar", "Language", "eng"},
        {"Win.Ini", "Dovrane", "Language", "eng"},
        {"Win.Ini", "Dovrane", "Available Functions", "1"},
        {"Win.Ini", "Dovrane", "Install Path", CopierFolder},
        {"Win.Ini", "Quillex", "Available Functions", "(missing)"},
        {"Halvane.Ini", "Quixbar", "Version No", Version},
        {"Halvane.Ini", "Dovrane", "Version No", "3.4.2.2c"},
        {"Halvane.Ini", "Dovrane Configuration", "Version No", "3.4.2.2c"},
    };
    for (const Case &c : cases) {
        const QString file = unpacked("/etc/xdg/halvane/") + c.file;
        EXPECT_EQ(platform::readProfileString(c.section, c.key, "(missing)", file), c.value)
            << c.file.toStdString() << " [" << c.section.toStdString() << "] "
            << c.key.toStdString();
    }
}

// The menu entries start each program in its own folder, with its icon, in the languages the
// suite speaks.
TEST_F(Package, MenuEntriesStartEachProgramInItsFolder)
{
    struct Case
    {
        QString entry, key, value;
    };
    const QList<Case> cases = {
        {QuixbarEntry, "Type", "Application"},
        {QuixbarEntry, "Exec", LauncherFolder + "/Qx32"},
        {QuixbarEntry, "Path", LauncherFolder},
        {QuixbarEntry, "Icon", "org.halvane.Quixbar"},
        {QuixbarEntry, "Name", "Quixbar"},
        {QuixbarEntry, "Comment[de]",
         "Die Halvane-Büroprogramme aus einer kleinen Leiste starten, die immer oben bleibt"},
        {QuixbarEntry, "Comment[fr]",
         "Lancer les programmes bureautiques Halvane depuis une "
         "petite barre toujours au premier plan"},
        {ConfigEntry, "Exec", CopierFolder + "/DvConf32"},
        {ConfigEntry, "Path", CopierFolder},
        {ConfigEntry, "Icon", "org.halvane.DovraneConfiguration"},
        {ConfigEntry, "Name", "Dovrane Configuration"},
        {ConfigEntry, "Name[de]", "Dovrane-Konfiguration"},
        {ConfigEntry, "Name[fr]", "Configuration de Dovrane"},
        {ConfigEntry, "Categories", "Settings;HardwareSettings;"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(desktopValue(unpacked(c.entry), c.key), c.value)
            << c.entry.toStdString() << ' ' << c.key.toStdString();
}

// Each icon file is a picture of the size its theme folder says.
TEST_F(Package, IconsHaveTheSizeOfTheirFolder)
{
    for (int size : IconSizes) {
        for (const QString &name : IconNames) {
            for (int scale : {1, 2}) {
                const QString path
                    = unpacked(QStringLiteral("/usr/share/icons/hicolor/%1x%1%2/apps/%3.png")
                                   .arg(size)
                                   .arg(scale == 1 ? "" : "@2", name));
                EXPECT_EQ(QImage(path).size(), QSize(size * scale, size * scale))
                    << path.toStdString();
            }
        }
    }
}

// desktop-file-validate, appstreamcli and lintian find no error and no warning that is not
// overridden with its reason.
TEST_F(Package, DebiansCheckersFindNothingToMend)
{
    for (const char *tool : {"desktop-file-validate", "appstreamcli", "lintian"}) {
        if (!hasTool(tool))
            GTEST_SKIP() << tool << " is missing; scripts/setup installs it";
    }
    for (const QString &entry : {QuixbarEntry, ConfigEntry}) {
        const Result check = run("desktop-file-validate", {unpacked(entry)});
        EXPECT_TRUE(check.ok && check.out.isEmpty()) << check.out.toStdString();
    }
    for (const QString &name : IconNames) {
        const Result check = run("appstreamcli",
                                 {"validate", "--no-net", "--no-color",
                                  unpacked("/usr/share/metainfo/" + name + ".metainfo.xml")});
        EXPECT_TRUE(check.ok) << check.out.toStdString();
        EXPECT_FALSE(check.out.contains("E:") || check.out.contains("W:"))
            << check.out.toStdString();
    }
    const Result lint = run("lintian", {"--fail-on", "error,warning", m_deb});
    EXPECT_TRUE(lint.ok) << lint.out.toStdString() << lint.err.toStdString();
    EXPECT_FALSE(lint.out.contains("E: ") || lint.out.contains("W: ")) << lint.out.toStdString();
}

// The screen positions the test presses, in the windows' own pixels.
const QPoint List3(56 + 100, 216 + 12);

// A fresh account (nothing in its configuration folder, no HALVANE_WINDIR) starts the bar from its
// menu entry: the install state of /etc/xdg/halvane gives it the configuration button, which
// opens the configuration tool from the copier's folder, and that tool's Exit stores the chosen
// paper size through the program folder's link into the shared file, and the resolutions into the
// account's own Win.Ini only.
//
// The unpacked package names its absolute folders (/usr/lib/halvane, /var/lib/halvane), which
// here lie under a temporary root. After checking the shipped values, the test points them into
// that root, the one change it makes: the link to the shared file, and the install path in the
// system's Win.Ini. Preparing /var/lib/halvane is the maintainer scripts' work; the test does what
// they do, copying the default paper sizes there.
TEST_F(Package, FreshUserOpensTheCopierSettingsFromTheBarAndStoresThePaperSizes)
{
    const QString link = unpacked(CopierFolder + "/Dv.Lng");
    ASSERT_EQ(QFileInfo(link).symLinkTarget(), SharedPaperSizes);
    const QString shared = unpacked(SharedPaperSizes);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(shared).path()));
    ASSERT_TRUE(QFile::copy(unpacked("/usr/share/halvane/Dv.Lng"), shared));
    ASSERT_TRUE(QFile::setPermissions(shared,
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                          | QFile::WriteGroup | QFile::ReadOther));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QFile::link(shared, link));
    const QString systemWinIni = unpacked("/etc/xdg/halvane/Win.Ini");
    ASSERT_EQ(platform::readProfileString("Dovrane", "Install Path", "", systemWinIni),
              CopierFolder);
    ASSERT_TRUE(platform::writeProfileString("Dovrane", "Install Path", unpacked(CopierFolder),
                                             systemWinIni));
    const QByteArray systemState = readFileBytes(systemWinIni);
    const QByteArray systemIdentity = readFileBytes(unpacked("/etc/xdg/halvane/Halvane.Ini"));
    const QByteArray paperSizes = readFileBytes(shared);

    TempFolder home;
    const QString config = home.filePath("config");
    const QMap<QString, QString> freshUser = {{"HOME", home.path()},
                                              {"XDG_CONFIG_HOME", config},
                                              {"XDG_CONFIG_DIRS", unpacked("/etc/xdg")},
                                              {"HALVANE_WINDIR", {}}};
    Xvfb x(QSize(1024, 768));
    ASSERT_TRUE(x.isRunning()) << x.errorString().toStdString();
    XProgram qx(x);
    const QString exec = desktopValue(unpacked(QuixbarEntry), "Exec");
    ASSERT_TRUE(qx.start(unpacked(exec), {}, unpacked(desktopValue(unpacked(QuixbarEntry), "Path")),
                         freshUser))
        << qx.output().toStdString();
    QString failure;
    const auto tool = openConfigToolFromBar(x, qx, unpacked(CopierFolder), &failure);
    ASSERT_TRUE(tool) << failure.toStdString() << qx.output().toStdString();
    const XWindow &dialog = tool->dialog;
    const qint64 pid = tool->process.pid;

    // List 3 holds A5 (position 4); End goes to Tabloid (15), two up is US Letter (13).
    const auto popupOpen = [&] {
        for (const XWindow &w : x.windowsOfPid(pid))
            if (w.overrideRedirect)
                return true;
        return false;
    };
    ASSERT_TRUE(x.activate(dialog.id));
    ASSERT_TRUE(x.click(dialog.geometry.topLeft() + List3));
    ASSERT_TRUE(pollUntil(popupOpen, 10s));
    ASSERT_TRUE(x.key("End Up Up") && x.key("Return"));
    ASSERT_TRUE(pollUntil([&] { return !popupOpen(); }, 10s));
    ASSERT_TRUE(x.key("alt+x"));
    EXPECT_TRUE(pollUntil(
        [&] { return !QFileInfo::exists(QStringLiteral("/proc/%1/exe").arg(pid)); }, 15s));

    EXPECT_EQ(QFileInfo(link).symLinkTarget(), shared);
    QByteArray expectedSizes = paperSizes;
    const qsizetype eng = expectedSizes.indexOf("[eng]");
    const qsizetype size3 = expectedSizes.indexOf("\nSize.3=A5\n", eng);
    ASSERT_TRUE(eng >= 0 && size3 > eng);
    expectedSizes.replace(size3, 11, "\nSize.3=Letter\n");
    EXPECT_EQ(readFileBytes(shared), expectedSizes);
    EXPECT_EQ(readFileBytes(config + "/halvane/Win.Ini"),
              "[Dovrane]\nBWDpi=200\nGreyDpi=150\nColourDpi=100\n");
    EXPECT_EQ(folderEntries(config + "/halvane"), QStringList({"Win.Ini"}));
    EXPECT_EQ(readFileBytes(systemWinIni), systemState);
    EXPECT_EQ(readFileBytes(unpacked("/etc/xdg/halvane/Halvane.Ini")), systemIdentity);
    EXPECT_TRUE(qx.isRunning());
}

} // namespace
