#include "platform/settings/atomicfile.h"

#include "platform/settings/paths.h"
#include "platform/settings/settingtext.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace platform::files {

void Fd::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

bool Fd::close()
{
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
}

Fd openAt(int dir, const QByteArray &name, int flags, mode_t mode)
{
    return Fd(
        retryOnIntr([&] { return ::openat(dir, name.constData(), flags | O_CLOEXEC, mode); }));
}

bool writeAll(int fd, QByteArrayView data)
{
    while (!data.isEmpty()) {
        const ssize_t n = retryOnIntr(
            [&] { return ::write(fd, data.data(), static_cast<size_t>(data.size())); });
        if (n <= 0)
            return false;
        data = data.sliced(n);
    }
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {".", path};
    return {slash == 0 ? QByteArray("/") : path.first(slash), path.sliced(slash + 1)};
}

namespace {

bool isAscii(const QByteArray &name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
}

} // namespace

QList<QByteArray> entriesMatching(const QByteArray &folder, const QString &name,
                                  const std::function<bool(const QByteArray &path)> &accept,
                                  bool firstOnly)
{
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    const QByteArray exact = pathBytes(name);
    QList<QByteArray> matches;
    if (accept(prefix + exact)) {
        matches.append(exact);
        if (firstOnly)
            return matches;
    }
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return matches;
    const bool wantedAscii = isAscii(exact);
    QList<QByteArray> others;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (entryName == exact || entryName == "." || entryName == "..")
            continue;
        if (wantedAscii && entryName.size() != exact.size() && isAscii(entryName))
            continue; // cannot match; spares decoding every name of a large folder
        if (firstOnly && !others.isEmpty() && entryName >= others.front())
            continue;
        // The name may come from a settings file, whose text was 8-bit or UTF-8 whatever the
        // folder's name is: either reading of the entry's bytes matches.
        if (pathText(entryName).compare(name, Qt::CaseInsensitive) != 0
            && decodeSettingText(entryName).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!accept(prefix + entryName))
            continue;
        if (firstOnly)
            others = {entryName};
        else
            others.append(entryName);
    }
    ::closedir(dir);
    std::sort(others.begin(), others.end());
    return matches + others;
}

bool isRegularFile(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

Resolved resolvePlace(const QByteArray &path, Place &place)
{
    auto [folder, name] = splitPath(path);
    place.folder = openAt(AT_FDCWD, folder, O_PATH | O_DIRECTORY);
    place.name = name;
    for (int hops = 0; hops < 40; ++hops) {
        if (!place.folder.valid())
            return Resolved::Failed;
        if (place.name.isEmpty() || place.name == "." || place.name == "..") {
            errno = EISDIR;
            return Resolved::Failed;
        }
        struct stat st;
        if (::fstatat(place.folder.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Resolved::Ok : Resolved::Failed;
        if (!S_ISLNK(st.st_mode))
            return Resolved::Ok;
        struct stat folderSt;
        if (::fstat(place.folder.get(), &folderSt) != 0)
            return Resolved::Failed;
        if ((folderSt.st_mode & S_ISVTX) && (folderSt.st_mode & S_IWOTH) && st.st_uid != ::geteuid()
            && st.st_uid != folderSt.st_uid) {
            errno = EACCES;
            return Resolved::Refused;
        }
        std::array<char, 4096> buffer;
        const ssize_t n = ::readlinkat(place.folder.get(), place.name.constData(), buffer.data(),
                                       buffer.size());
        if (n <= 0 || n == static_cast<ssize_t>(buffer.size())) {
            if (n >= 0)
                errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return Resolved::Failed;
        }
        const QByteArray target(buffer.data(), n);
        std::tie(folder, name) = splitPath(target);
        const int base = target.startsWith('/') ? AT_FDCWD : place.folder.get();
        place.folder = openAt(base, folder, O_PATH | O_DIRECTORY);
        place.name = name;
    }
    errno = ELOOP;
    return Resolved::Failed;
}

Fd openForReading(const QByteArray &path)
{
    Fd fd = openAt(AT_FDCWD, path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd.valid() || errno != ELOOP)
        return fd;
    Place place;
    if (resolvePlace(path, place) != Resolved::Ok)
        return Fd();
    return openAt(place.folder.get(), place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
}

// --- Locks -----------------------------------------------------------------------------------

namespace {

// Sleeps a little longer each time, up to maxUs.
void backOff(int &delayUs, int maxUs = 4000)
{
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
    delayUs = std::min(delayUs * 2, maxUs);
}

struct flock wholeFile(short type)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

} // namespace

RecordLock lockRecord(int fd, Clock::time_point deadline)
{
    int delayUs = 50;
    for (;;) {
        struct flock lock = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
            return RecordLock::Held;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return RecordLock::Busy;
        struct flock holder = wholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_GETLK, &holder) == 0 && holder.l_type == F_RDLCK)
            return RecordLock::HeldOffByReader;
        if (Clock::now() >= deadline)
            return RecordLock::Busy;
        backOff(delayUs);
    }
}

void waitForWriter(int fd, std::chrono::milliseconds wait)
{
    const auto deadline = Clock::now() + wait;
    int delayUs = 20;
    for (;;) {
        struct flock lock = wholeFile(F_RDLCK);
        if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK
            || Clock::now() >= deadline)
            return;
        backOff(delayUs, 200);
    }
}

namespace {

// Whether uid belongs to group gid, by its account's groups. An unknown account does not.
bool isMember(uid_t uid, gid_t gid)
{
    std::vector<char> buffer(16384);
    struct passwd pw;
    struct passwd *found = nullptr;
    if (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) != 0 || !found)
        return false;
    if (pw.pw_gid == gid)
        return true;
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<std::size_t>(count));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &count) < 0)
            return false;
    }
    return std::find(groups.begin(), groups.begin() + count, gid) != groups.begin() + count;
}

// The lock file's permissions: read-write for each class that may write the settings file.
mode_t lockModeFor(mode_t fileMode)
{
    mode_t mode = 0;
    if (fileMode & S_IWUSR)
        mode |= S_IRUSR | S_IWUSR;
    if (fileMode & S_IWGRP)
        mode |= S_IRGRP | S_IWGRP;
    if (fileMode & S_IWOTH)
        mode |= S_IROTH | S_IWOTH;
    return mode;
}

// Whether only those who may write the settings file can open this lock file. One that someone
// else could open is someone else's, made to hold the lock against us.
bool lockFileTrusted(const struct stat &lock, uid_t fileUid, gid_t fileGid, mode_t fileMode)
{
    if (!S_ISREG(lock.st_mode))
        return false;
    const mode_t allowed = lockModeFor(fileMode);
    const mode_t granted = lock.st_mode & 0777;
    if ((granted & S_IRWXO & ~allowed) != 0)
        return false;
    if ((granted & S_IRWXG) != 0 && ((granted & S_IRWXG & ~allowed) != 0 || lock.st_gid != fileGid))
        return false;
    return lock.st_uid == 0 || lock.st_uid == ::geteuid() || lock.st_uid == fileUid
        || (fileMode & S_IWOTH) || ((fileMode & S_IWGRP) && isMember(lock.st_uid, fileGid));
}

} // namespace

WriterLock::~WriterLock()
{
    if (!m_lockFile.valid())
        return;
    // Nobody else may lock this name while we hold it, so the entry is still ours to remove.
    struct stat ours;
    struct stat there;
    if (::fstat(m_lockFile.get(), &ours) == 0
        && ::fstatat(m_folder, m_name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
        && sameFile(ours, there))
        ::unlinkat(m_folder, m_name.constData(), 0);
}

WriterLock::Result WriterLock::lockFile(int folder, const QByteArray &fileName, uid_t fileUid,
                                        gid_t fileGid, mode_t fileMode)
{
    m_folder = folder;
    m_name = '.' + pathBytes(pathText(fileName).toLower()) + ".lock";
    const mode_t mode = lockModeFor(fileMode);
    // Each new round follows a change by another writer, so this ends when they do; what
    // others plant in its place is removed a few times at most.
    for (int removals = 0;;) {
        bool created = false;
        Fd fd = openAt(folder, m_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (fd.valid()) {
            created = true;
        } else if (errno == EEXIST) {
            fd = openAt(folder, m_name, O_RDWR | O_NOFOLLOW);
        }
        if (!fd.valid()) {
            if (errno == ENOENT)
                continue; // removed between the two opens
            if (errno == ELOOP && removals++ < 8 && ::unlinkat(folder, m_name.constData(), 0) == 0)
                continue; // a link planted in its place
            return (errno == EACCES || errno == EPERM || errno == EROFS || errno == ELOOP)
                ? NoLockFile
                : Failed;
        }
        struct stat st;
        if (created) {
            // Ours: the file's group and the writers' permissions, which the umask may have
            // narrowed; no group permissions where the group could not be given.
            [[maybe_unused]] const int chownResult = ::fchown(fd.get(), -1, fileGid);
            if (::fstat(fd.get(), &st) != 0
                || ::fchmod(fd.get(), st.st_gid == fileGid ? mode : mode & ~S_IRWXG) != 0)
                return Failed;
        }
        if (::fstat(fd.get(), &st) != 0)
            return Failed;
        if (!created && !lockFileTrusted(st, fileUid, fileGid, fileMode)) {
            if (removals++ < 8 && ::unlinkat(folder, m_name.constData(), 0) == 0)
                continue;
            return NoLockFile;
        }
        struct flock lock = wholeFile(F_WRLCK);
        if (retryOnIntr([&] { return ::fcntl(fd.get(), F_OFD_SETLKW, &lock); }) != 0)
            return Failed;
        // The holder before us may have removed it; then the lock is on nothing.
        struct stat there;
        if (::fstatat(folder, m_name.constData(), &there, AT_SYMLINK_NOFOLLOW) == 0
            && sameFile(st, there)) {
            m_lockFile = std::move(fd);
            return Held;
        }
    }
}

// --- Reading ---------------------------------------------------------------------------------

ReadResult readAll(int fd, QByteArray &out, qint64 cap)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return ReadResult::NotAFile;
    if (st.st_size > cap)
        return ReadResult::TooLarge;
    // A file that grows meanwhile is read on, as far as the cap allows.
    out.resize(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == out.size()) {
            if (out.size() > cap)
                return ReadResult::TooLarge;
            out.resize(std::min<qsizetype>(out.size() * 2, static_cast<qsizetype>(cap) + 1));
        }
        const ssize_t n = retryOnIntr([&] {
            return ::read(fd, out.data() + filled, static_cast<size_t>(out.size() - filled));
        });
        if (n < 0)
            return ReadResult::Failed;
        if (n == 0)
            break;
        filled += n;
    }
    if (filled > cap)
        return ReadResult::TooLarge;
    out.truncate(filled);
    return ReadResult::Ok;
}

// --- Writing ---------------------------------------------------------------------------------

namespace {

void syncFolder(int folder)
{
    // The folder descriptor is O_PATH, which cannot be flushed; a folder we may not read is left.
    const Fd readable = openAt(folder, ".", O_RDONLY | O_DIRECTORY);
    if (readable.valid())
        ::fsync(readable.get());
}

} // namespace

bool writeInPlace(int fd, QByteArrayView contents, QByteArrayView old, WriteFailure &failure)
{
    if (contents.size() > old.size()
        && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(contents.size())) != 0
        && errno != EOPNOTSUPP) {
        failure = {"reserve space in place", errno};
        return false;
    }
    const qsizetype first
        = std::mismatch(contents.begin(), contents.end(), old.begin(), old.end()).first
        - contents.begin();
    qsizetype end = contents.size();
    if (contents.size() == old.size()) {
        while (end > first && contents[end - 1] == old[end - 1])
            --end;
    }
    if (::lseek(fd, static_cast<off_t>(first), SEEK_SET) != first
        || !writeAll(fd, contents.sliced(first, end - first)))
        failure = {"write in place", errno};
    else if (::ftruncate(fd, static_cast<off_t>(contents.size())) != 0)
        failure = {"set the size in place", errno};
    else if (::fsync(fd) != 0)
        failure = {"flush in place", errno};
    else
        return true;
    // Put back what was there, as far as the disk lets us.
    if (::lseek(fd, static_cast<off_t>(first), SEEK_SET) == first)
        writeAll(fd, old.sliced(first));
    if (::ftruncate(fd, static_cast<off_t>(old.size())) == 0)
        ::fsync(fd);
    return false;
}

mode_t newFileMode()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:"))
                return 0666 & ~static_cast<mode_t>(line.mid(6).trimmed().toUInt(nullptr, 8));
        }
    }
    return 0644;
}

namespace {

// A temporary file beside the file, with a name of its own, created exclusively.
Fd createTemporary(int folder, const QByteArray &name, mode_t mode, QByteArray &tempName)
{
    static constexpr char Letters[]
        = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray suffix(6, Qt::Uninitialized);
        for (char &c : suffix)
            c = Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        tempName = '.' + name + '.' + suffix + '~';
        Fd fd = openAt(folder, tempName, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
        if (fd.valid() || errno != EEXIST)
            return fd;
    }
    return Fd();
}

// Whether a name is one of our temporary files for the file called name.
bool isTemporaryOf(QByteArrayView entry, const QByteArray &name)
{
    return entry.size() == name.size() + 9 && entry.startsWith('.') && entry.endsWith('~')
        && entry.sliced(1, name.size()) == name && entry[name.size() + 1] == '.';
}

} // namespace

void removeLeftovers(int folder, const QByteArray &name)
{
    const Fd readable = openAt(folder, ".", O_RDONLY | O_DIRECTORY);
    DIR *dir = readable.valid() ? ::fdopendir(::dup(readable.get())) : nullptr;
    if (!dir)
        return;
    std::vector<QByteArray> leftovers;
    while (const dirent *entry = ::readdir(dir)) {
        if (isTemporaryOf(entry->d_name, name))
            leftovers.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const QByteArray &leftover : leftovers) {
        struct stat st;
        if (::fstatat(folder, leftover.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode))
            ::unlinkat(folder, leftover.constData(), 0);
    }
}

namespace {

// Whether the owner of a file keeps the access it had when the file is replaced by replacement,
// which belongs to someone else.
bool ownerKeepsAccess(const struct stat &old, const struct stat &replacement)
{
    if (old.st_uid == 0)
        return true;
    const mode_t needed = (old.st_mode >> 6) & 06;
    const mode_t granted = isMember(old.st_uid, replacement.st_gid)
        ? (replacement.st_mode >> 3) & 07
        : replacement.st_mode & 07;
    return (granted & needed) == needed;
}

} // namespace

namespace {

// The names of a file's extended attributes, or nothing when they cannot be listed. A file
// system without them has none.
std::optional<QList<QByteArray>> attributeNames(int fd)
{
    QByteArray names;
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(QList<QByteArray>()) : std::nullopt;
        names.resize(size);
        const ssize_t filled = ::flistxattr(fd, names.data(), static_cast<size_t>(size));
        if (filled >= 0) {
            names.truncate(filled);
            break;
        }
        if (errno != ERANGE)
            return std::nullopt;
        // ERANGE: the list grew meanwhile; ask again.
    }
    QList<QByteArray> list = names.split('\0');
    list.removeAll(QByteArray());
    return list;
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray &name)
{
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t filled
            = ::fgetxattr(fd, name.constData(), value.data(), static_cast<size_t>(size));
        if (filled >= 0) {
            value.truncate(filled);
            return value;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

} // namespace

namespace {

// The POSIX access list, as the kernel keeps it.
const QByteArray AccessList = QByteArrayLiteral("system.posix_acl_access");

// Gives the file to every extended attribute the file from holds (its access list, security
// labels, user attributes) and takes from it those that from lacks (an access list inherited
// from the folder's default one). False when one cannot be copied or removed.
bool copyExtendedAttributes(int from, int to)
{
    const std::optional<QList<QByteArray>> wanted = attributeNames(from);
    const std::optional<QList<QByteArray>> present = attributeNames(to);
    if (!wanted || !present)
        return false;
    for (const QByteArray &name : *present) {
        if (!wanted->contains(name) && ::fremovexattr(to, name.constData()) != 0)
            return false;
    }
    for (const QByteArray &name : *wanted) {
        const std::optional<QByteArray> value = attributeValue(from, name);
        if (!value)
            return false;
        if (attributeValue(to, name) == value)
            continue; // a label the system gave the new file already
        if (::fsetxattr(to, name.constData(), value->constData(),
                        static_cast<size_t>(value->size()), 0)
            != 0)
            return false;
    }
    return true;
}

} // namespace

Replaced replaceFile(int folder, const QByteArray &name, QByteArrayView contents,
                     const std::optional<struct stat> &existing, int old, WriteFailure &failure)
{
    QByteArray tempName;
    // Nobody but the writer can read it until it has the old file's owner, group and mode.
    Fd temp = createTemporary(folder, name, existing ? S_IRUSR | S_IWUSR : newFileMode(), tempName);
    if (!temp.valid()) {
        failure = {"create", errno};
        return (existing && (errno == EACCES || errno == EPERM || errno == EROFS))
            ? Replaced::InPlace
            : Replaced::Failed;
    }
    auto discard = [&](Replaced result, const char *step) {
        failure = {step, errno};
        temp.reset();
        ::unlinkat(folder, tempName.constData(), 0);
        return result;
    };
    if (existing) {
        if (::fchown(temp.get(), existing->st_uid, existing->st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(temp.get(), -1, existing->st_gid);
        }
        ::fchmod(temp.get(), existing->st_mode & 07777);
        // After the mode: an access list sets the group bits to its mask.
        const std::optional<QList<QByteArray>> attributes = attributeNames(old);
        if (!attributes || !copyExtendedAttributes(old, temp.get()))
            return discard(Replaced::InPlace, "copy extended attributes");
        struct stat st;
        if (::fstat(temp.get(), &st) != 0)
            return discard(Replaced::Failed, "create");
        if (st.st_gid != existing->st_gid || (st.st_mode & 07777) != (existing->st_mode & 07777)
            || (st.st_uid != existing->st_uid
                && (attributes->contains(AccessList) || !ownerKeepsAccess(*existing, st))))
            return discard(Replaced::InPlace, "give the new file the old one's owner");
    }
    if (!writeAll(temp.get(), contents))
        return discard(Replaced::Failed, "write the new file");
    if (::fsync(temp.get()) != 0 || !temp.close())
        return discard(Replaced::Failed, "flush the new file");
    if (::renameat(folder, tempName.constData(), folder, name.constData()) != 0) {
        const bool refused = existing && (errno == EPERM || errno == EBUSY || errno == EACCES);
        return discard(refused ? Replaced::InPlace : Replaced::Failed, "rename");
    }
    syncFolder(folder);
    return Replaced::Yes;
}

bool makeFolders(const QByteArray &path)
{
    struct stat st;
    if (::stat(path.constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    const auto [parent, name] = splitPath(path);
    if (parent != path && !makeFolders(parent))
        return false;
    return ::mkdir(path.constData(), S_IRWXU) == 0 || errno == EEXIST;
}

} // namespace platform::files
