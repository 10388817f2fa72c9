/*
 * Implements the file helpers for tests. Temporary folders are removed by their raw byte names
 * unless the test failed. Whole-file reads and writes report through gtest. ReadOnlyGuard picks
 * one way to make a path unwritable, proves it with a real write attempt, and reverses it later.
 * Its constructor chooses from the effective user: chmod for anyone but root; for root, the
 * immutable attribute first, then a read-only bind mount for files only. Each apply step records
 * its method before checking, so a failed check can undo exactly that step.
 */
#include "files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

// QTemporaryDir fills in the XXXXXX. If it fails, the test is failed but the object still exists,
// reporting itself as not valid.
TempFolder::TempFolder()
    : m_dir(QDir::tempPath() + QStringLiteral("/halvane-test-XXXXXX"))
{
    EXPECT_TRUE(m_dir.isValid()) << "cannot make a temporary folder";
}

TempFolder::~TempFolder()
{
    // HasFailure covers everything the running test has done so far, not just this folder.
    if (::testing::Test::HasFailure() && m_dir.isValid()) {
        m_dir.setAutoRemove(false);
        std::fprintf(stderr, "kept the failed test's folder %s\n", qPrintable(m_dir.path()));
    } else if (m_dir.isValid()) {
        // By the bytes of the names: QTemporaryDir goes through text, and a test's folder named
        // with bytes that are not UTF-8 would stay behind.
        std::error_code ignored;
        std::filesystem::remove_all(QFile::encodeName(m_dir.path()).toStdString(), ignored);
    }
}

// The base TempFolder is built first, so path() is ready by the time the variable gets it. The
// path is stored as file-name bytes.
TempWindowsDir::TempWindowsDir()
    : m_variable("HALVANE_WINDIR", QFile::encodeName(path()))
{ }

TempProgramFolder::TempProgramFolder(const QList<QPair<QString, QByteArray>> &files)
{
    for (const auto &[name, bytes] : files)
        EXPECT_TRUE(addFile(name, bytes)) << "cannot write " << qPrintable(filePath(name));
}

bool TempProgramFolder::addFile(const QString &name, const QByteArray &bytes) const
{
    return writeFileBytes(filePath(name), bytes);
}

std::optional<QByteArray> readFileIfAny(const QString &path)
{
    // A folder or a missing path gives nullopt. A file that exists but cannot be read fails the
    // test through readFileBytes.
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return readFileBytes(path);
}

QByteArray readFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << qPrintable(path) << ": "
                      << qPrintable(file.errorString());
        return {};
    }
    return file.readAll();
}

bool pathExists(const QString &path)
{
    struct stat st;
    // Uses lstat rather than stat, so a dangling symbolic link still counts as existing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Truncate makes shorter bytes fully replace longer content. flush brings write errors out now
    // rather than at close.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size() && file.flush();
}

QStringList folderEntries(const QString &folder)
{
    QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    names.sort();
    return names;
}

ReadOnlyGuard::ReadOnlyGuard(const QString &path)
    : m_path(path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        m_description = QStringLiteral("%1 does not exist").arg(path);
        return;
    }
    m_folder = S_ISDIR(st.st_mode);
    // Keeps every permission bit, including setuid, setgid and sticky, for undo() to restore after
    // Permissions.
    m_mode = st.st_mode & 07777;
    // Root ignores permission bits, so chmod is tried only for other users. For them it is the
    // only method.
    if (::geteuid() != 0) {
        if (!applyPermissions())
            m_description
                = QStringLiteral("taking the write permissions of %1 had no effect").arg(path);
        return;
    }
    if (applyImmutable())
        return;
    // A bind mount is tried only for files; a folder gets just the immutable attempt.
    if (!m_folder && applyMount())
        return;
    m_description
        = QStringLiteral("neither the immutable attribute nor a read-only mount works for %1 here")
              .arg(path);
}

ReadOnlyGuard::~ReadOnlyGuard()
{
    undo();
}

bool ReadOnlyGuard::applyImmutable()
{
    // The flags ioctls work on a read-only descriptor, and a folder can be opened this way too.
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool set = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (set) {
        // Adds the immutable flag to the existing flags rather than replacing them.
        flags |= FS_IMMUTABLE_FL;
        set = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    if (!set)
        return false;
    // Recorded before the check, so undo() knows what to reverse if writing still succeeds.
    m_method = Method::Immutable;
    if (writingFails())
        return true;
    undo();
    return false;
}

bool ReadOnlyGuard::applyMount()
{
    const QByteArray encoded = QFile::encodeName(m_path);
    // Binding the path onto itself creates its own mount point, whose flags can then be changed
    // alone.
    if (::mount(encoded.constData(), encoded.constData(), nullptr, MS_BIND, nullptr) != 0)
        return false;
    m_method = Method::Mount;
    // The remount makes only this bind read-only. If the remount or the check fails, undo()
    // detaches the bind again.
    if (::mount(nullptr, encoded.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr)
            == 0
        && writingFails())
        return true;
    undo();
    return false;
}

bool ReadOnlyGuard::applyPermissions()
{
    // Clears the write bits for user, group and others: 0644 becomes 0444, and 0755 becomes 0555.
    if (::chmod(QFile::encodeName(m_path).constData(), m_mode & ~0222u) != 0)
        return false;
    m_method = Method::Permissions;
    if (writingFails())
        return true;
    undo();
    return false;
}

// The guard's own check: a file must refuse to open for writing, a folder to take a new file.
bool ReadOnlyGuard::writingFails() const
{
    if (!m_folder) {
        // Opened without O_TRUNC, so if the open succeeds the file's content is still unchanged.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        return fd < 0;
    }
    const QByteArray probe = QFile::encodeName(m_path + QStringLiteral("/.read-only-probe"));
    // O_EXCL keeps a probe that already exists from passing for a write. A created probe is
    // removed at once, leaving the folder as it was found.
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
    }
    return fd < 0;
}

void ReadOnlyGuard::undo()
{
    const QByteArray encoded = QFile::encodeName(m_path);
    switch (m_method) {
    case Method::None:
        break;
    case Method::Immutable: {
        const int fd = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
        break;
    }
    case Method::Mount:
        ::umount2(encoded.constData(), MNT_DETACH);
        break;
    case Method::Permissions:
        ::chmod(encoded.constData(), m_mode);
        break;
    }
    // Reset afterwards, so the destructor's undo() after a failed apply step does nothing.
    m_method = Method::None;
}

} // namespace testsupport
