// Both programs with folder names that are not UTF-8 (Latin-1, and bytes that are no text at all)
// in every place a path comes from: the Windows directory ($HALVANE_WINDIR, $XDG_CONFIG_HOME,
// $HOME), the system folders ($XDG_CONFIG_DIRS), the program's own folder and an install path
// read from Win.Ini. Each must read its settings there, store them there, start products there,
// and write nothing anywhere else. The paths never pass through text on the way (a QProcess takes
// only text), so each program is started by a small script that holds the bytes.
#include "platform/settings/settingtext.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/table.h"
#include "support/xvfb.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;
using namespace std::chrono_literals;

namespace {

const QSize DialogClient(560, 313);
const QString DialogTitle = QStringLiteral("Dovrane Configuration");
const QString CompanyName = QStringLiteral("Nordhavn Prints");
// The bar with only the copier installed: move handle, copier, configuration, Help, About, Exit.
const QSize Bar(1 + 29 * 6, 22);
const QPoint CopierButton(1 + 29 * 1 + 14, 11);
const QPoint HelpButton(1 + 29 * 3 + 14, 11);
const QPoint ExitButton(1 + 29 * 5 + 14, 11);
// The title of the launcher's help file: the viewer shows it once it has read the file.
const QString HelpTitle = QStringLiteral("Quixbar Help");

// --- Files by their bytes --------------------------------------------------------------------

QByteArray bytesOf(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "(missing)";
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, n);
    ::close(fd);
    return bytes;
}

bool putBytes(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0644)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0)
        return false;
    const bool written
        = ::write(fd, bytes.constData(), static_cast<size_t>(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && written && ::chmod(path.constData(), mode) == 0;
}

bool makeFolders(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !makeFolders(path.first(slash)))
        return false;
    return ::mkdir(path.constData(), 0755) == 0 || errno == EEXIST;
}

// A built program folder copied to a folder named by bytes.
bool copyFolder(const QString &from, const QByteArray &to)
{
    if (!makeFolders(to))
        return false;
    for (const QString &name : folderEntries(from)) {
        const QString source = from + '/' + name;
        struct stat st;
        if (::stat(QFile::encodeName(source).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (!putBytes(to + '/' + QFile::encodeName(name), readFileBytes(source), st.st_mode & 0777))
            return false;
    }
    return true;
}

// Every path below root, as bytes, folders with a trailing "/".
void collect(const QByteArray &folder, std::set<QByteArray> &paths)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            paths.insert(path + '/');
            collect(path, paths);
        } else {
            paths.insert(path);
        }
    }
    ::closedir(dir);
}

std::set<QByteArray> everythingBelow(const QByteArray &root)
{
    std::set<QByteArray> paths;
    collect(root, paths);
    return paths;
}

QByteArray shellQuoted(const QByteArray &bytes)
{
    return '\'' + bytes + '\'';
}

// --- The cases -------------------------------------------------------------------------------

enum class Place {
    WindowsDir,
    ConfigHome,
    Home,
    ConfigDirs,
    ProgramFolder,
    InstallSame,
    InstallUtf8
};

struct BytePathCase
{
    const char *name;
    Place place;
    QByteArray folderName; // a folder name that is not UTF-8
};

void PrintTo(const BytePathCase &row, std::ostream *os)
{
    *os << row.name;
}

// The same folder name's text as UTF-8, as a settings file's 8-bit text reads it.
QByteArray asUtf8(const QByteArray &bytes)
{
    return platform::decodeSettingText(bytes).toUtf8();
}

class BytePaths : public ::testing::TestWithParam<BytePathCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_x.isRunning()) << m_x.errorString().toStdString();
        const BytePathCase &row = GetParam();
        m_root = QFile::encodeName(m_folder.path());
        const QByteArray odd = m_root + '/' + row.folderName;
        m_windir = m_root + "/Windows";
        m_launcher = m_root + "/Qx";
        m_copier = m_root + "/Dv";
        m_installPath = m_copier;
        switch (row.place) {
        case Place::WindowsDir:
            m_windir = odd + "/Windows";
            m_environment = "export HALVANE_WINDIR=" + shellQuoted(m_windir) + '\n';
            break;
        case Place::ConfigHome:
            m_windir = odd + "/config/halvane";
            m_environment = "unset HALVANE_WINDIR\nexport XDG_CONFIG_HOME="
                + shellQuoted(odd + "/config") + '\n';
            break;
        case Place::Home:
            m_windir = odd + "/home/.config/halvane";
            m_environment = "unset HALVANE_WINDIR XDG_CONFIG_HOME\nexport HOME="
                + shellQuoted(odd + "/home") + '\n';
            break;
        case Place::ConfigDirs:
            // The settings are the system's; the user's own file is made on the first write.
            m_windir = odd + "/xdg/halvane";
            m_userWindir = m_root + "/user/halvane";
            m_environment = "unset HALVANE_WINDIR\nexport XDG_CONFIG_HOME="
                + shellQuoted(m_root + "/user") + "\nexport XDG_CONFIG_DIRS="
                + shellQuoted(m_root + "/none:" + odd + "/xdg") + '\n';
            break;
        case Place::ProgramFolder:
            m_launcher = odd + "/Qx";
            m_copier = odd + "/Dv";
            m_installPath = m_copier;
            break;
        case Place::InstallSame:
            m_copier = odd + "/Dv";
            m_installPath = m_copier;
            break;
        case Place::InstallUtf8:
            // Win.Ini holds the name's 8-bit bytes; the folder on disk is named in UTF-8.
            m_copier = m_root + '/' + asUtf8(row.folderName) + "/Dv";
            m_installPath = odd + "/Dv";
            break;
        }
        if (m_environment.isEmpty())
            m_environment = "export HALVANE_WINDIR=" + shellQuoted(m_windir) + '\n';
        m_environment += "export HALVANE_PROBE_LOG=" + shellQuoted(m_root + "/probe.log") + '\n';
        // Caches that a toolkit keeps below $HOME go elsewhere: they are none of ours.
        m_environment
            += "export XDG_CACHE_HOME=" + shellQuoted(QFile::encodeName(m_cache.path())) + '\n';

        ASSERT_TRUE(copyFolder(launcherDir(), m_launcher));
        ASSERT_TRUE(copyFolder(copierDir(), m_copier));
        ASSERT_TRUE(putBytes(m_copier + "/Dv32",
                             readFileBytes(buildBinDir() + QStringLiteral("/shell_probe")), 0755));
        // Without its default size the copier's language file gets one on Exit.
        m_dvLng = bytesOf(m_copier + "/Dv.Lng");
        const qsizetype eng = m_dvLng.indexOf("[eng]");
        const qsizetype entry = m_dvLng.indexOf("DefaultSize=", eng);
        ASSERT_TRUE(eng >= 0 && entry > eng);
        m_dvLng.remove(entry, m_dvLng.indexOf('\n', entry) + 1 - entry);
        ASSERT_TRUE(putBytes(m_copier + "/Dv.Lng", m_dvLng));

        ASSERT_TRUE(makeFolders(m_windir));
        if (!m_userWindir.isEmpty()) {
            ASSERT_TRUE(makeFolders(m_userWindir));
        }
        m_winIni = "[Quixbar]\nRow=100\nCol=100\n[Dovrane]\nAvailable Functions=1\nInstall Path="
            + m_installPath
            + "\nLanguage=eng\nBWDpi=300\nGreyDpi=150\nColourDpi=100\n"
              "[Dovrane Configuration]\nRegistered User=Ada Byrne\n";
        ASSERT_TRUE(putBytes(m_windir + "/Win.Ini", m_winIni));
        ASSERT_TRUE(putBytes(m_windir + "/Halvane.Ini",
                             "[Dovrane]\nUser Name=Ada Byrne\n[Organisation]\nCompany Name="
                                 + CompanyName.toUtf8() + "\n"));
        ASSERT_TRUE(putBytes(m_root + "/probe.log", {}));
        m_before = everythingBelow(m_root);
    }

    // Starts a program in its folder with the row's environment, by a script holding the bytes.
    bool start(XProgram &program, const QByteArray &folder, const QByteArray &name)
    {
        const QByteArray script = m_root + "/start-" + name + ".sh";
        if (!putBytes(script,
                      "#!/bin/sh\n" + m_environment + "cd " + shellQuoted(folder) + " && exec "
                          + shellQuoted(folder + '/' + name) + '\n',
                      0755))
            return false;
        m_before.insert(script);
        return program.start(QFile::decodeName(script), {}, m_folder.path());
    }

    // Nothing new anywhere but the files named, and no folder named with a replacement character.
    void expectNothingElseWritten(const std::set<QByteArray> &written)
    {
        std::set<QByteArray> expected = m_before;
        expected.insert(written.begin(), written.end());
        const std::set<QByteArray> after = everythingBelow(m_root);
        for (const QByteArray &path : after) {
            EXPECT_TRUE(expected.count(path)) << "new: " << path.toStdString();
            EXPECT_FALSE(path.contains("\xEF\xBF\xBD")) << path.toStdString();
        }
        for (const QByteArray &path : expected)
            EXPECT_TRUE(after.count(path)) << "gone: " << path.toStdString();
    }

    std::string context(const XProgram &program) const
    {
        return "\nprogram output:\n" + program.output().toStdString();
    }

    Xvfb m_x {QSize(1024, 768)};
    TempFolder m_folder;
    TempFolder m_cache;
    QByteArray m_root, m_windir, m_userWindir, m_launcher, m_copier, m_installPath;
    QByteArray m_environment, m_winIni, m_dvLng;
    std::set<QByteArray> m_before;
};

// The bar comes up where Win.Ini says, its copier button starts the copier in its install folder,
// and Exit stores the bar's place in that Win.Ini (or the user's own, over system defaults).
TEST_P(BytePaths, LauncherReadsStoresAndStartsThere)
{
    XProgram qx(m_x);
    ASSERT_TRUE(start(qx, m_launcher, "Qx32")) << context(qx);
    const auto bar = qx.waitForWindow([](const XWindow &w) {
        return w.geometry.size() == Bar && w.geometry.topLeft() == QPoint(100, 100);
    });
    ASSERT_TRUE(bar) << context(qx);

    ASSERT_TRUE(m_x.click(bar->geometry.topLeft() + CopierButton));
    QByteArray log;
    EXPECT_TRUE(pollUntil(
        [&] {
            log = bytesOf(m_root + "/probe.log");
            return log.endsWith('\n');
        },
        15s))
        << context(qx);
    EXPECT_TRUE(log.startsWith("cwd=" + m_copier + "\targv0=" + m_copier + "/Dv32\t"))
        << log.toStdString();

    ASSERT_TRUE(m_x.click(bar->geometry.topLeft() + ExitButton));
    ASSERT_TRUE(qx.waitForExit()) << context(qx);
    if (m_userWindir.isEmpty()) {
        QByteArray expected = m_winIni;
        expected.replace("Col=100\n", "Col=100\nAxis=H\n");
        EXPECT_EQ(bytesOf(m_windir + "/Win.Ini"), expected);
        expectNothingElseWritten({});
    } else {
        EXPECT_EQ(bytesOf(m_windir + "/Win.Ini"), m_winIni);
        EXPECT_EQ(bytesOf(m_userWindir + "/Win.Ini"), "[Quixbar]\nRow=100\nCol=100\nAxis=H\n");
        expectNothingElseWritten({m_userWindir + "/Win.Ini"});
    }
}

// The tool finds its own files beside it and its settings where the row puts them: its dialog
// comes up titled from its language file, and Exit stores the missing default size in Dv.Lng.
TEST_P(BytePaths, ConfigToolReadsAndStoresThere)
{
    XProgram tool(m_x);
    ASSERT_TRUE(start(tool, m_copier, "DvConf32")) << context(tool);
    const auto dialog = tool.waitForWindow([](const XWindow &w) {
        return w.name == DialogTitle && w.geometry.size() == DialogClient;
    });
    ASSERT_TRUE(dialog) << context(tool);
    ASSERT_TRUE(pollUntil(
        [&] {
            for (const XWindow &w : tool.visibleWindows()) {
                if (w.name == CompanyName)
                    return false;
            }
            return true;
        },
        15s));
    ASSERT_TRUE(m_x.activate(dialog->id));
    ASSERT_TRUE(m_x.key("alt+x"));
    ASSERT_TRUE(tool.waitForExit()) << context(tool);

    QByteArray expected = m_dvLng;
    const qsizetype size5 = expected.indexOf("Size.5=", expected.indexOf("[eng]"));
    expected.insert(expected.indexOf('\n', size5) + 1, "DefaultSize=4\n");
    EXPECT_EQ(bytesOf(m_copier + "/Dv.Lng"), expected);
    EXPECT_EQ(bytesOf(m_windir + "/Win.Ini"), m_winIni);
    if (m_userWindir.isEmpty()) {
        expectNothingElseWritten({});
    } else {
        // The resolutions read from the system's file go to the user's own.
        EXPECT_EQ(bytesOf(m_userWindir + "/Win.Ini"),
                  "[Dovrane]\nBWDpi=300\nGreyDpi=150\nColourDpi=100\n");
        expectNothingElseWritten({m_userWindir + "/Win.Ini"});
    }
}

// Help: of the two programs only the bar has it. Its help file lies in the program's folder, so
// only that place matters; the viewer beside it gets the file's path as bytes.
class BytePathsHelp : public BytePaths
{
};

// Help opens the bar's help file from its folder: the viewer's window takes the file's title.
TEST_P(BytePathsHelp, LauncherHelpShowsTheHelpFile)
{
    XProgram qx(m_x);
    ASSERT_TRUE(start(qx, m_launcher, "Qx32")) << context(qx);
    const auto bar = qx.waitForWindow([](const XWindow &w) {
        return w.geometry.size() == Bar && w.geometry.topLeft() == QPoint(100, 100);
    });
    ASSERT_TRUE(bar) << context(qx);
    ASSERT_TRUE(m_x.click(bar->geometry.topLeft() + HelpButton));
    std::optional<QByteArray> found;
    EXPECT_TRUE(pollUntil(
        [&] {
            found = m_x.runTool("xdotool",
                                {"search", "--onlyvisible", "--name", '^' + HelpTitle + '$'});
            return found && !found->trimmed().isEmpty();
        },
        15s))
        << context(qx);
    EXPECT_TRUE(qx.isRunning());
    expectNothingElseWritten({});
}

const QByteArray Latin1 = "Caf\xE9 B\xFCro";
const QByteArray NotText = "bad\xFF\xFE\xC3";

INSTANTIATE_TEST_SUITE_P(
    NotUtf8, BytePaths,
    ::testing::Values(
        BytePathCase {"windir latin1", Place::WindowsDir, Latin1},
        BytePathCase {"windir not text", Place::WindowsDir, NotText},
        BytePathCase {"config home latin1", Place::ConfigHome, Latin1},
        BytePathCase {"config home not text", Place::ConfigHome, NotText},
        BytePathCase {"home latin1", Place::Home, Latin1},
        BytePathCase {"home not text", Place::Home, NotText},
        BytePathCase {"config dirs latin1", Place::ConfigDirs, Latin1},
        BytePathCase {"config dirs not text", Place::ConfigDirs, NotText},
        BytePathCase {"program folder latin1", Place::ProgramFolder, Latin1},
        BytePathCase {"program folder not text", Place::ProgramFolder, NotText},
        BytePathCase {"install path same bytes latin1", Place::InstallSame, Latin1},
        BytePathCase {"install path same bytes not text", Place::InstallSame, NotText},
        BytePathCase {"install path utf8 folder latin1", Place::InstallUtf8, Latin1},
        BytePathCase {"install path utf8 folder not text", Place::InstallUtf8, NotText}),
    testsupport::rowName<BytePathCase>);

INSTANTIATE_TEST_SUITE_P(
    NotUtf8, BytePathsHelp,
    ::testing::Values(BytePathCase {"program folder latin1", Place::ProgramFolder, Latin1},
                      BytePathCase {"program folder not text", Place::ProgramFolder, NotText}),
    testsupport::rowName<BytePathCase>);

} // namespace
