// Settings files shared by several users, with real other users (setpriv) writing, reading and
// holding locks: owners kept, strangers unable to stall anyone, temporary files never readable
// by others. These run as root, as the tests do in CI; elsewhere they are skipped.
#include "platform/settings/profile.h"
#include "support/files.h"
#include "support/printers.h"
#include "writer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::folderEntries;
using testsupport::readFileBytes;
using testsupport::TempFolder;
using testsupport::writeFileBytes;
using testsupport::Writer;

constexpr uid_t Owner = 4321; // owns the shared file; its group has the same number
constexpr uid_t Permitted = 4322; // named in access lists, in no group of ours
constexpr uid_t Member = 4323; // a member of the owner's group
constexpr uid_t Stranger = 4324; // in no group of ours

QStringList asUser(uid_t uid, const QList<gid_t> &groups = {})
{
    QStringList groupList;
    for (const gid_t group : groups)
        groupList.append(QString::number(group));
    QStringList options {QStringLiteral("--reuid=%1").arg(uid),
                         QStringLiteral("--regid=%1").arg(uid)};
    options.append(groups.isEmpty()
                       ? QStringLiteral("--clear-groups")
                       : QStringLiteral("--groups=") + groupList.join(QLatin1Char(',')));
    return options;
}

bool setOwner(const QString &path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray encoded = QFile::encodeName(path);
    return ::chown(encoded.constData(), uid, gid) == 0 && ::chmod(encoded.constData(), mode) == 0;
}

struct stat statOf(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
    return st;
}

// One write by another user, waited for at most ten seconds: "written" or "failed".
std::string writeAs(const QStringList &user, const QString &file, const QString &value)
{
    Writer writer({QStringLiteral("write"), file, QStringLiteral("eng"),
                   QStringLiteral("DefaultSize"), value},
                  user);
    return writer.started() ? writer.readLine() : std::string("not started");
}

// What a program prints about a file, or the failure.
QByteArray outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return "failed: " + process.readAllStandardError();
    return process.readAllStandardOutput();
}

// The access list and every extended attribute of a file, as the system's tools show them.
QByteArray accessOf(const QString &file)
{
    return outputOf(QStringLiteral("getfacl"), {QStringLiteral("--absolute-names"), file})
        + outputOf(QStringLiteral("getfattr"),
                   {QStringLiteral("--absolute-names"), QStringLiteral("--dump"),
                    QStringLiteral("--match=-"), file});
}

bool run(const QString &program, const QStringList &arguments)
{
    return !outputOf(program, arguments).startsWith("failed: ");
}

class SharedSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to act as other users";
        // Other users must reach into the test's folder.
        ASSERT_EQ(::chmod(QFile::encodeName(m_base.path()).constData(), 0755), 0);
    }
    TempFolder m_base;
};

struct OwnerCase
{
    const char *name;
    mode_t folderMode;
    uid_t folderOwner;
    mode_t fileMode;
};

// A member of the file's group saves the copier's paper sizes: the file keeps its owner, group
// and mode, so the owner can still read and write it. A stranger's save fails and changes
// nothing.
TEST_F(SharedSettings, WritesKeepOwnerGroupAndMode)
{
    const OwnerCase rows[] = {
        {"group folder without setgid, 0664", 0775, 0, 0664},
        {"group folder without setgid, 0660", 0775, 0, 0660},
        {"setgid group folder, 0664", 02775, 0, 0664},
        {"sticky world-writable folder, 0666", 01777, 0, 0666},
    };
    for (const OwnerCase &row : rows) {
        const QString folder = m_base.filePath(QString::fromUtf8(row.name).replace(' ', '_'));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(setOwner(folder, row.folderOwner, Owner, row.folderMode));
        const QString file = folder + QStringLiteral("/Dv.Lng");
        ASSERT_TRUE(writeFileBytes(file, "[eng]\nDefaultSize=1\n"));
        ASSERT_TRUE(setOwner(file, Owner, Owner, row.fileMode));

        EXPECT_EQ(writeAs(asUser(Member, {Owner}), file, QStringLiteral("2")), "written")
            << row.name;
        const struct stat st = statOf(file);
        EXPECT_EQ(st.st_uid, Owner) << row.name;
        EXPECT_EQ(st.st_gid, Owner) << row.name;
        EXPECT_EQ(st.st_mode & 07777, row.fileMode) << row.name;
        EXPECT_EQ(readFileBytes(file), "[eng]\nDefaultSize=2\n") << row.name;
        EXPECT_EQ(writeAs(asUser(Owner, {Owner}), file, QStringLiteral("3")), "written")
            << row.name;
        EXPECT_EQ(readFileBytes(file), "[eng]\nDefaultSize=3\n") << row.name;

        const bool strangerMayWrite = row.fileMode & S_IWOTH;
        EXPECT_EQ(writeAs(asUser(Stranger), file, QStringLiteral("4")),
                  strangerMayWrite ? "written" : "failed")
            << row.name;
        EXPECT_EQ(statOf(file).st_uid, Owner) << row.name;
        EXPECT_EQ(folderEntries(folder), QStringList {QStringLiteral("Dv.Lng")}) << row.name;
    }
}

// A stranger who may read the Windows directory and Win.Ini holds every lock he can take on
// them: readers and writers go on all the same, and the write lands.
TEST_F(SharedSettings, StrangersLocksStallNobody)
{
    const QString windir = m_base.filePath("windir");
    ASSERT_TRUE(QDir().mkdir(windir));
    ASSERT_TRUE(setOwner(windir, 0, 0, 0755));
    const QString file = windir + QStringLiteral("/Win.Ini");
    ASSERT_TRUE(writeFileBytes(file, "[Quixbar]\nRow=5\n"));
    ASSERT_TRUE(setOwner(file, 0, 0, 0644));

    Writer stranger({QStringLiteral("hold"), file}, asUser(Stranger));
    ASSERT_TRUE(stranger.started());
    ASSERT_EQ(stranger.readLine(), "held");

    Writer reader({QStringLiteral("read"), file, QStringLiteral("Quixbar"), QStringLiteral("Row")});
    EXPECT_EQ(reader.readLine(), "5");
    Writer writer({QStringLiteral("write"), file, QStringLiteral("Quixbar"), QStringLiteral("Row"),
                   QStringLiteral("9")});
    EXPECT_EQ(writer.readLine(), "written");
    EXPECT_EQ(readFileBytes(file), "[Quixbar]\nRow=9\n");
    stranger.closeStdin();
    EXPECT_EQ(stranger.wait(), 0);
}

// While a file of mode 0600 is rewritten under umask 000, every temporary file that appears
// beside it is readable by its writer alone.
TEST_F(SharedSettings, TemporaryFileNeverReadableByOthers)
{
    const QString folder = m_base.filePath("private");
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(setOwner(folder, Owner, Owner, 0755));
    const QString file = folder + QStringLiteral("/Win.Ini");
    ASSERT_TRUE(writeFileBytes(file, "[S]\n"));
    ASSERT_TRUE(setOwner(file, Owner, Owner, 0600));

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(folder).constData(), IN_CREATE), 0);
    Writer writer({QStringLiteral("--umask"), QStringLiteral("0"), QStringLiteral("flip"), file,
                   QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("64")},
                  asUser(Owner, {Owner}));
    ASSERT_TRUE(writer.started());
    int seen = 0;
    for (int polls = 0; polls < 20000 && seen < 50; ++polls) {
        alignas(inotify_event) char buffer[4096];
        const ssize_t n = ::read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < n;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            const QByteArray name(event->name);
            if (!name.startsWith(".Win.Ini.") || !name.endsWith('~'))
                continue;
            struct stat st;
            if (::lstat(QFile::encodeName(folder + QLatin1Char('/')).append(name).constData(), &st)
                != 0)
                continue; // gone already
            ++seen;
            EXPECT_EQ(st.st_mode & 077, 0u)
                << name.constData() << " mode " << std::oct << (st.st_mode & 07777);
        }
        if (n <= 0)
            ::usleep(100);
    }
    writer.kill();
    writer.wait();
    ::close(watch);
    EXPECT_GT(seen, 0) << "no temporary file was caught while it existed";
    EXPECT_EQ(statOf(file).st_mode & 07777, 0600u);
}

// Another user's file in a folder the writer may not change (or a sticky one he may not rename
// in), with leftovers of earlier writers beside it: written in place, owner kept.
TEST_F(SharedSettings, WritableFileInAFolderThatTakesNoNewFile)
{
    for (const mode_t folderMode : {0755u, 01777u}) {
        const QString folder = m_base.filePath(QStringLiteral("f%1").arg(folderMode, 0, 8));
        ASSERT_TRUE(QDir().mkdir(folder));
        const QString file = folder + QStringLiteral("/Dv.Lng");
        ASSERT_TRUE(writeFileBytes(file, "[eng]\nDefaultSize=1\n"));
        ASSERT_TRUE(setOwner(file, Owner, Owner, 0666));
        ASSERT_TRUE(writeFileBytes(folder + QStringLiteral("/.Dv.Lng.new~"), "stale"));
        ASSERT_TRUE(writeFileBytes(folder + QStringLiteral("/.Dv.Lng.Ab12Cd~"), "stale"));
        ASSERT_TRUE(setOwner(folder, 0, 0, folderMode));
        EXPECT_EQ(writeAs(asUser(Member), file, QStringLiteral("5")), "written") << folderMode;
        EXPECT_EQ(readFileBytes(file), "[eng]\nDefaultSize=5\n") << folderMode;
        EXPECT_EQ(statOf(file).st_uid, Owner) << folderMode;
    }
}

struct AccessCase
{
    const char *name;
    uid_t fileOwner;
    mode_t fileMode;
    const char *accessList; // setfacl's --modify, or none
    const char *defaultList; // the folder's default list, or none
    uid_t writer;
    QList<gid_t> writerGroups;
};

// A save by the owner, by a user the access list names and by a member of the file's group keeps
// the file's access list and every other extended attribute byte for byte, so nobody gains or
// loses access; a list the folder would give a new file is not added either.
TEST_F(SharedSettings, SavesKeepAccessListsAndAttributes)
{
    if (!run(QStringLiteral("getfacl"), {QStringLiteral("--version")})
        || !run(QStringLiteral("getfattr"), {QStringLiteral("--version")}))
        GTEST_SKIP() << "needs getfacl and getfattr (packages acl and attr)";
    const AccessCase rows[] = {
        {"root's file saved by root", 0, 0600, "u:4322:rw,g::-,m::rw", nullptr, 0, {}},
        {"owner", Owner, 0600, "u:4322:rw,g::-,m::rw", nullptr, Owner, {Owner}},
        {"user the list names", Owner, 0600, "u:4322:rw,g::-,m::rw", nullptr, Permitted, {}},
        {"group member", Owner, 0660, "u:4322:r,g::rw,m::rw", nullptr, Member, {Owner}},
        {"no list where the folder has a default one",
         Owner,
         0640,
         nullptr,
         "u:4322:rw",
         Owner,
         {Owner}},
    };
    for (const AccessCase &row : rows) {
        const QString folder = m_base.filePath(QString::fromUtf8(row.name).replace(' ', '_'));
        ASSERT_TRUE(QDir().mkdir(folder));
        ASSERT_TRUE(setOwner(folder, 0, Owner, 02777));
        if (row.defaultList) {
            ASSERT_TRUE(run(QStringLiteral("setfacl"),
                            {QStringLiteral("--default"), QStringLiteral("--modify"),
                             QString::fromLatin1(row.defaultList), folder}));
        }
        const QString file = folder + QStringLiteral("/Dv.Lng");
        ASSERT_TRUE(writeFileBytes(file, "[eng]\nDefaultSize=1\n"));
        ASSERT_TRUE(setOwner(file, row.fileOwner, Owner, row.fileMode));
        if (row.accessList) {
            ASSERT_TRUE(
                run(QStringLiteral("setfacl"),
                    {QStringLiteral("--modify"), QString::fromLatin1(row.accessList), file}));
        }
        ASSERT_TRUE(
            run(QStringLiteral("setfattr"),
                {QStringLiteral("--name=user.origin"), QStringLiteral("--value=shared"), file}));
        const QByteArray before = accessOf(file);
        ASSERT_FALSE(before.contains("failed: ")) << before.constData();

        EXPECT_EQ(writeAs(asUser(row.writer, row.writerGroups), file, QStringLiteral("2")),
                  "written")
            << row.name;
        EXPECT_EQ(readFileBytes(file), "[eng]\nDefaultSize=2\n") << row.name;
        EXPECT_EQ(accessOf(file), before) << row.name;
        EXPECT_EQ(folderEntries(folder), QStringList {QStringLiteral("Dv.Lng")}) << row.name;
        if (row.accessList) {
            // The user the list names may still write it, and a stranger still may not.
            EXPECT_EQ(writeAs(asUser(Permitted), file, QStringLiteral("3")),
                      QByteArray(row.accessList).contains("4322:rw") ? "written" : "failed")
                << row.name;
            EXPECT_EQ(writeAs(asUser(Stranger), file, QStringLiteral("4")), "failed") << row.name;
            EXPECT_EQ(accessOf(file), before) << row.name;
        }
    }
}

} // namespace
