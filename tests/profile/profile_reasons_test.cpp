// Every failed read or write of a settings file says why, on one line of the settings' logging
// category: the file, the step and the system's reason. The error box's text stays the design's.
#include "platform/settings/profile.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::readFileBytes;
using testsupport::ReadOnlyGuard;
using testsupport::TempFolder;
using testsupport::TempWindowsDir;
using testsupport::writeFileBytes;

// The lines the settings' category logs while it lives, warnings and worse.
class SettingsLog
{
public:
    SettingsLog()
    {
        // s_lines is static because a Qt message handler is a plain function with no object to
        // hold it; clearing it here drops lines left from an earlier log.
        s_lines.clear();
        // qInstallMessageHandler returns the handler being replaced; the destructor puts that one
        // back, so overlapping logs must end in the reverse order they began.
        m_previous = qInstallMessageHandler(&SettingsLog::collect);
    }
    ~SettingsLog() { qInstallMessageHandler(m_previous); }
    // Copying is deleted so that only one object restores the previous handler.
    SettingsLog(const SettingsLog &) = delete;
    SettingsLog &operator=(const SettingsLog &) = delete;

    // Hands back the lines gathered since construction or the last take and leaves the list empty,
    // so each check sees only its own call's lines.
    QStringList take() { return std::exchange(s_lines, {}); }

private:
    // Keeps messages of type QtWarningMsg or above from the category named halvane.settings;
    // nothing is passed on to the previous handler while the log lives.
    static void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // A message may carry no category, so the null check comes before strcmp.
        if (type >= QtWarningMsg && context.category
            && std::strcmp(context.category, "halvane.settings") == 0)
            s_lines.append(message);
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

QString systemReason(int error)
{
    // The C library's text for the error number, decoded from the local 8-bit encoding, is the
    // wording the test expects after the step in each log line.
    return QString::fromLocal8Bit(std::strerror(error));
}

// The error opening path with flags gives, as the system words it; none when it opens.
QString reasonOpening(const QString &path, int flags)
{
    // The expected reason comes from performing the open directly, so it matches this machine and
    // user; the mode 0600 matters only when O_CREAT creates a file.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, 0600);
    if (fd < 0)
        return systemReason(errno);
    ::close(fd);
    ::unlink(QFile::encodeName(path).constData());
    // On success the path is unlinked even if it existed before, and this fixed text stands in for
    // a reason.
    return QStringLiteral("(it opened)");
}

struct ReasonCase
{
    // The row's label, printed with each failed expectation and with a skip.
    const char *name;
    // Prepares the failure in the folder and gives the path to write (empty: skip the row, with
    // the reason in skip), and the reason to expect.
    std::function<bool(TempFolder &folder, QString &path, QString &reason, QString &skip)> prepare;
    // The step named in the write's log line, between the path and the reason.
    const char *step;
    bool readFails; // a read of the file fails too, saying why
    // The read's step; it is formatted only when readFails is true, so other rows leave it null.
    const char *readStep;
    // Rows give a long value or one with a line break when their failure needs it.
    QString value = QStringLiteral("2");
    QString readReason = {}; // none: the write's
};

// Eight bytes: section S holding k=1, which is why a read that does not fail expects "1".
const QByteArray Before = "[S]\nk=1\n";

// Keeps a small tmpfs mounted for a row, and unmounts it when the test ends.
class SmallFileSystem
{
public:
    explicit SmallFileSystem(const QString &where)
        : m_where(QFile::encodeName(where))
    {
        // Mounting needs privilege; on failure m_mounted stays false and the row is skipped.
        // size=64k lets the filler use the space up quickly.
        m_mounted = ::mount("tmpfs", m_where.constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~SmallFileSystem()
    {
        // MNT_DETACH detaches lazily, so it succeeds even if a file on the tmpfs is still open.
        if (m_mounted)
            ::umount2(m_where.constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool mounted() const { return m_mounted; }

private:
    QByteArray m_where;
    bool m_mounted = false;
};

// A table of failures: each write fails with the design's result, leaves the file as it was,
// and logs exactly one line naming the file, the step and the reason; a read that fails does too.
TEST(ProfileFailureReasons, EachFailureLogsOneLineWithItsReason)
{
    // Declared outside the rows so the lambdas, capturing by reference, keep the mount or guard
    // alive through the row's write and read; each pass resets both.
    std::unique_ptr<SmallFileSystem> small;
    std::unique_ptr<ReadOnlyGuard> guard;
    // A prepare returns false only when setup breaks; it returns true with skip set when this
    // system cannot produce the failure.
    const ReasonCase rows[] = {
        {"full disk",
         [&](TempFolder &folder, QString &path, QString &reason, QString &skip) {
             // The tmpfs is mounted over the row's folder, so Dv.Lng and the filler land on it.
             small = std::make_unique<SmallFileSystem>(folder.path());
             if (!small->mounted()) {
                 skip = QStringLiteral("cannot mount a small tmpfs here");
                 return true;
             }
             path = folder.filePath("Dv.Lng");
             if (!writeFileBytes(path, Before))
                 return false;
             QFile filler(folder.filePath("filler"));
             if (!filler.open(QIODevice::WriteOnly))
                 return false;
             const QByteArray block(4096, 'f');
             // Writes 4096-byte blocks until a write or flush falls short, leaving no room for the
             // 5000-character value, so the write fails with ENOSPC.
             while (filler.write(block) == block.size() && filler.flush()) { }
             reason = systemReason(ENOSPC);
             return true;
         },
         "write the new file", false, nullptr, QString(5000, QLatin1Char('v'))},
        {"read-only file",
         [&](TempFolder &folder, QString &path, QString &reason, QString &skip) {
             path = folder.filePath("Win.Ini");
             if (!writeFileBytes(path, Before))
                 return false;
             guard = std::make_unique<ReadOnlyGuard>(path);
             if (!guard->ok()) {
                 skip = guard->description();
                 return true;
             }
             reason = reasonOpening(path, O_RDWR);
             return true;
         },
         "open", false, nullptr},
        {"folder that takes no new file",
         [&](TempFolder &folder, QString &path, QString &reason, QString &skip) {
             path = folder.filePath("Win.Ini");
             // The guard goes on the folder, not the file, so nothing new can be created in it.
             guard = std::make_unique<ReadOnlyGuard>(folder.path());
             if (!guard->ok()) {
                 skip = guard->description();
                 return true;
             }
             // The expected reason is that of exclusively creating .win.ini.lock in the guarded
             // folder.
             reason = reasonOpening(folder.filePath(".win.ini.lock"), O_RDWR | O_CREAT | O_EXCL);
             return true;
         },
         "create", false, nullptr},
        {"refused link",
         [&](TempFolder &folder, QString &path, QString &reason, QString &skip) {
             // Giving the link another owner with lchown needs root; other users skip the row.
             if (::geteuid() != 0) {
                 skip = QStringLiteral("needs root to give a link another owner");
                 return true;
             }
             const QString target = folder.filePath("target.ini");
             if (!writeFileBytes(target, Before) || !QDir().mkdir(folder.filePath("shared")))
                 return false;
             path = folder.filePath("shared/Dv.Lng");
             const QByteArray link = QFile::encodeName(path);
             // This fixed text is the write's reason; the read's reason is the system's EACCES
             // text, set as readReason.
             reason = QStringLiteral("another user's link in a sticky world-writable folder");
             // Mode 01777 makes shared sticky and world-writable; the link to target.ini then gets
             // uid and gid 4321, not root's. Any failing step fails the row's setup.
             return ::chmod(QFile::encodeName(folder.filePath("shared")).constData(), 01777) == 0
                 && ::symlink(QFile::encodeName(target).constData(), link.constData()) == 0
                 && ::lchown(link.constData(), 4321, 4321) == 0;
         },
         "follow link", true, "open", QStringLiteral("2"), systemReason(EACCES)},
        {"size cap",
         [&](TempFolder &folder, QString &path, QString &reason, QString &) {
             path = folder.filePath("Win.Ini");
             reason = QStringLiteral("larger than %1 bytes").arg(platform::MaxProfileFileSize);
             // Before plus MaxProfileFileSize bytes exceeds the cap by Before's 8 bytes, so both
             // write and read stop at their read step.
             return writeFileBytes(path, Before + QByteArray(platform::MaxProfileFileSize, ';'));
         },
         "read", true, "read"},
        {"a folder in the file's place",
         [&](TempFolder &folder, QString &path, QString &reason, QString &) {
             path = folder.filePath("Win.Ini");
             reason = QStringLiteral("not a regular file");
             // A folder where the file should be makes both the write and the read fail at open.
             return QDir().mkdir(path);
         },
         "open", true, "open"},
        {"missing folder of a full path",
         [&](TempFolder &folder, QString &path, QString &reason, QString &) {
             // The folder Dv is never created, so there is no file to compare afterwards and the
             // read gives the default.
             path = folder.filePath("Dv/Dv.Lng");
             reason = systemReason(ENOENT);
             return true;
         },
         "find the file", false, nullptr},
        {"value that would break the file",
         [&](TempFolder &folder, QString &path, QString &reason, QString &) {
             path = folder.filePath("Win.Ini");
             reason = QStringLiteral("a line break or NUL (or a ']' in the section, an '=' in "
                                     "the key) would change the file's structure");
             // The row's value "2\n[T]" holds a line break that would start section T, so the
             // write is refused and k stays 1.
             return writeFileBytes(path, Before);
         },
         "store the entry", false, nullptr, QStringLiteral("2\n[T]")},
    };
    for (const ReasonCase &row : rows) {
        // A fresh folder per row keeps one row's files and mount from reaching the next.
        TempFolder folder;
        QString path;
        QString reason;
        QString skip;
        // False means setup itself broke, and the whole test stops here.
        ASSERT_TRUE(row.prepare(folder, path, reason, skip)) << row.name;
        if (!skip.isEmpty()) {
            std::printf("row \"%s\" skipped: %s\n", row.name, qPrintable(skip));
            guard.reset();
            small.reset();
            continue;
        }
        // Contents are captured only when a regular file exists; rows with no file or a folder in
        // its place compare nothing.
        const QByteArray before = QFileInfo(path).isFile() ? readFileBytes(path) : QByteArray();
        // Created after setup, so lines logged while preparing are not counted.
        SettingsLog log;
        EXPECT_FALSE(
            platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"), row.value, path))
            << row.name;
        // Exactly one line, e.g. for the size cap: "cannot write <path>: read: larger than N
        // bytes".
        EXPECT_EQ(log.take(),
                  QStringList {QStringLiteral("cannot write %1: %2: %3")
                                   .arg(path, QString::fromLatin1(row.step), reason)})
            << row.name;
        if (QFileInfo(path).isFile()) {
            EXPECT_EQ(readFileBytes(path), before) << row.name;
        }

        // A failing read, or a path with no regular file, gives the default "def"; otherwise the
        // untouched k=1 gives "1".
        EXPECT_EQ(platform::readProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                              QStringLiteral("def"), path),
                  row.readFails || !QFileInfo(path).isFile() ? QStringLiteral("def")
                                                             : QStringLiteral("1"))
            << row.name;
        // The read logs one line only for rows whose read fails, with readReason when set in place
        // of the write's reason.
        EXPECT_EQ(log.take(),
                  row.readFails
                      ? QStringList {QStringLiteral("cannot read %1: %2: %3")
                                         .arg(path, QString::fromLatin1(row.readStep),
                                              row.readReason.isEmpty() ? reason : row.readReason)}
                      : QStringList())
            << row.name;
        // Released before the row's folder is destroyed at the end of the pass.
        guard.reset();
        small.reset();
    }
}

// A missing file is no failure: reading it logs nothing, and neither does a write that lands.
TEST(ProfileFailureReasons, SuccessAndMissingFilesLogNothing)
{
    TempWindowsDir windir;
    SettingsLog log;
    // Win.Ini does not exist yet, so the read returns the default and must log nothing.
    EXPECT_EQ(platform::readProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                          QStringLiteral("def"), QStringLiteral("Win.Ini")),
              QStringLiteral("def"));
    // The first write creates the file and the second rewrites it; neither may log.
    EXPECT_TRUE(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                             QStringLiteral("v"), QStringLiteral("Win.Ini")));
    EXPECT_TRUE(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                             QStringLiteral("v"), QStringLiteral("Win.Ini")));
    EXPECT_EQ(log.take(), QStringList());
}

// The Windows directory cannot be made where a file stands in the way of it.
TEST(ProfileFailureReasons, WindowsDirectoryThatCannotBeMade)
{
    TempFolder base;
    ASSERT_TRUE(writeFileBytes(base.filePath("file"), "x"));
    // The folder is named beneath a regular file, so creating it fails with ENOTDIR.
    const testsupport::EnvironmentGuard windir("HALVANE_WINDIR",
                                               QFile::encodeName(base.filePath("file/windir")));
    SettingsLog log;
    EXPECT_FALSE(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                              QStringLiteral("v"), QStringLiteral("Win.Ini")));
    // The logged path is the settings file's full path under that folder, not the bare name passed
    // in.
    EXPECT_EQ(log.take(),
              QStringList {QStringLiteral("cannot write %1: make the folder: %2")
                               .arg(base.filePath("file/windir/Win.Ini"), systemReason(ENOTDIR))});
}

} // namespace
