#include "platform/profile.h"

#include "platform/inisyntax.h"
#include "platform/settingtext.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// A file descriptor that closes itself.
class Fd
{
public:
    Fd() = default;
    explicit Fd(int fd)
        : m_fd(fd)
    { }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    Fd(Fd &&other) noexcept
        : m_fd(std::exchange(other.m_fd, -1))
    { }
    Fd &operator=(Fd &&other) noexcept
    {
        reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and tells whether the close reported no error.
    bool close()
    {
        const int fd = std::exchange(m_fd, -1);
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd = -1;
};

template<typename Call> auto retryOnIntr(Call call)
{
    decltype(call()) rc;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}

Fd openAt(int dir, const QByteArray &name, int flags, mode_t mode = 0)
{
    return Fd(
        retryOnIntr([&] { return ::openat(dir, name.constData(), flags | O_CLOEXEC, mode); }));
}

QByteArray encodedPath(const QString &path)
{
    return QFile::encodeName(path);
}

bool isBareName(const QString &name)
{
    return !name.contains(QLatin1Char('/'));
}

// The folder part of a path ("." for a name without one) and the name in it.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {".", path};
    return {slash == 0 ? QByteArray("/") : path.first(slash), path.sliced(slash + 1)};
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// --- Where a name leads ----------------------------------------------------------------------

// An environment variable naming a folder, when it is an absolute path.
QString absoluteFolderVariable(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    return value.startsWith(QLatin1Char('/')) ? value : QString();
}

bool isAscii(const QByteArray &name)
{
    return std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; });
}

// The first regular file in folder whose name matches wanted without regard to letter case: the
// exact spelling, else the first in byte order. Empty when there is none.
QByteArray matchFileName(const QByteArray &folder, const QString &wanted)
{
    struct stat st;
    const QByteArray exact = encodedPath(wanted);
    if (::stat((folder + '/' + exact).constData(), &st) == 0 && S_ISREG(st.st_mode))
        return exact;
    const bool wantedAscii = isAscii(exact);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return {};
    QByteArray best;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray entryName(entry->d_name);
        if (wantedAscii && entryName.size() != exact.size() && isAscii(entryName))
            continue; // cannot match; spares decoding every name of a large folder
        if (!best.isEmpty() && entryName >= best)
            continue;
        if (QFile::decodeName(entryName).compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_LNK && entry->d_type != DT_UNKNOWN)
            continue;
        if (::stat((folder + '/' + entryName).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        best = entryName;
    }
    ::closedir(dir);
    return best;
}

QString resolveIn(const QString &folder, const QString &name)
{
    const QByteArray match = matchFileName(encodedPath(folder), name);
    return folder + QLatin1Char('/') + (match.isEmpty() ? name : QFile::decodeName(match));
}

// The final entry a path leads to: a folder (resolved by the kernel) and a name in it that is no
// symbolic link, or does not exist yet.
struct Place
{
    Fd folder; // O_PATH
    QByteArray name;
};

enum class Resolved { Ok, Refused, Failed };

// Follows the links at the end of path hop by hop. A link in a sticky, world-writable folder is
// followed only when the writer or the folder's owner owns it, as the kernel's protected-links
// rule has it; following it by hand must not get around that rule.
Resolved resolvePlace(const QByteArray &path, Place &place)
{
    auto [folder, name] = splitPath(path);
    place.folder = openAt(AT_FDCWD, folder, O_PATH | O_DIRECTORY);
    place.name = name;
    for (int hops = 0; hops < 40; ++hops) {
        if (!place.folder.valid() || place.name.isEmpty() || place.name == "."
            || place.name == "..")
            return Resolved::Failed;
        struct stat st;
        if (::fstatat(place.folder.get(), place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT ? Resolved::Ok : Resolved::Failed;
        if (!S_ISLNK(st.st_mode))
            return Resolved::Ok;
        struct stat folderSt;
        if (::fstat(place.folder.get(), &folderSt) != 0)
            return Resolved::Failed;
        if ((folderSt.st_mode & S_ISVTX) && (folderSt.st_mode & S_IWOTH) && st.st_uid != ::geteuid()
            && st.st_uid != folderSt.st_uid)
            return Resolved::Refused;
        std::array<char, 4096> buffer;
        const ssize_t n = ::readlinkat(place.folder.get(), place.name.constData(), buffer.data(),
                                       buffer.size());
        if (n <= 0 || n == static_cast<ssize_t>(buffer.size()))
            return Resolved::Failed;
        const QByteArray target(buffer.data(), n);
        std::tie(folder, name) = splitPath(target);
        const int base = target.startsWith('/') ? AT_FDCWD : place.folder.get();
        place.folder = openAt(base, folder, O_PATH | O_DIRECTORY);
        place.name = name;
    }
    return Resolved::Failed;
}

// --- Locks -----------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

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

enum class RecordLock { Held, HeldOffByReader, Busy };

// Takes the exclusive record lock on an open file, waiting at most until deadline for a writer
// who holds it. Open-file-description locks: they belong to this descriptor, not to the process,
// so two descriptors of one process exclude each other too. Our readers take no lock, so a read
// lock in the way is someone else's (anyone who may read the file can take one): no writer of
// ours holds the file then, and waiting would only let that someone stall us.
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

// Waits, at most ReaderWaitMs, for no writer to hold the file's record lock. It looks often: a
// writer that writes one entry after another leaves only short moments between them.
void waitForWriter(int fd)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(ReaderWaitMs);
    int delayUs = 20;
    for (;;) {
        struct flock lock = wholeFile(F_RDLCK);
        if (::fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK
            || Clock::now() >= deadline)
            return;
        backOff(delayUs, 200);
    }
}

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

// The writers' lock of one file, released (and its lock file removed) when it goes.
class WriterLock
{
public:
    WriterLock() = default;
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    ~WriterLock()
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

    enum Result { Held, NoLockFile, Failed };

    // Takes the lock file beside the file (blocking: only the file's writers can hold it). The
    // file's owner, group and mode say who may; for a file not there yet, fileMode is the mode it
    // will get. NoLockFile: the folder lets no lock file be made or used here.
    Result lockFile(int folder, const QByteArray &fileName, uid_t fileUid, gid_t fileGid,
                    mode_t fileMode)
    {
        m_folder = folder;
        m_name = '.' + QFile::encodeName(QFile::decodeName(fileName).toLower()) + ".lock";
        const mode_t mode = lockModeFor(fileMode);
        // Each new round follows a change by another writer, so this ends when they do; what
        // others plant in its place is removed a few times at most.
        for (int removals = 0;;) {
            bool created = false;
            Fd fd
                = openAt(folder, m_name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR);
            if (fd.valid()) {
                created = true;
            } else if (errno == EEXIST) {
                fd = openAt(folder, m_name, O_RDWR | O_NOFOLLOW);
            }
            if (!fd.valid()) {
                if (errno == ENOENT)
                    continue; // removed between the two opens
                if (errno == ELOOP && removals++ < 8
                    && ::unlinkat(folder, m_name.constData(), 0) == 0)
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

private:
    Fd m_lockFile;
    int m_folder = -1;
    QByteArray m_name;
};

// How long a writer waits for another writer's record lock on the file. Ours hold it for
// milliseconds; one that holds it longer is stopped or hung.
constexpr auto RecordLockWait = std::chrono::seconds(2);

// --- Reading ---------------------------------------------------------------------------------

enum class ReadResult { Ok, NotAFile, TooLarge, Failed };

// The whole of a regular file, up to MaxProfileFileSize.
ReadResult readAll(int fd, QByteArray &out)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return ReadResult::NotAFile;
    if (st.st_size > MaxProfileFileSize)
        return ReadResult::TooLarge;
    // A file that grows meanwhile is read on, as far as the cap allows.
    out.resize(static_cast<qsizetype>(st.st_size) + 1);
    qsizetype filled = 0;
    for (;;) {
        if (filled == out.size()) {
            if (out.size() > MaxProfileFileSize)
                return ReadResult::TooLarge;
            out.resize(std::min<qsizetype>(out.size() * 2, MaxProfileFileSize + 1));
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
    if (filled > MaxProfileFileSize)
        return ReadResult::TooLarge;
    out.truncate(filled);
    return ReadResult::Ok;
}

// Opens a file to read it, following links the way writes do.
Fd openForReading(const QString &path)
{
    const QByteArray encoded = encodedPath(path);
    Fd fd = openAt(AT_FDCWD, encoded, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd.valid() || errno != ELOOP)
        return fd;
    Place place;
    if (resolvePlace(encoded, place) != Resolved::Ok)
        return Fd();
    return openAt(place.folder.get(), place.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
}

// The file's text for the syntax, or nothing when it cannot be read or is too large.
std::optional<IniBytes> readIniFile(const QString &path)
{
    const Fd fd = openForReading(path);
    if (!fd.valid())
        return std::nullopt;
    waitForWriter(fd.get());
    QByteArray raw;
    if (readAll(fd.get(), raw) != ReadResult::Ok)
        return std::nullopt;
    return decodeIniFile(std::move(raw));
}

// The value in a file's text, when it has the key.
std::optional<QString> valueIn(const IniBytes &file, const QString &section, const QString &key)
{
    if (std::optional<QByteArray> value = ini::findValue(file.text, section.toUtf8(), key.toUtf8()))
        return decodeSettingText(*value);
    return std::nullopt;
}

// --- Writing ---------------------------------------------------------------------------------

// Writes all of data at offset from on.
bool writeAll(int fd, QByteArrayView data, qsizetype from = 0)
{
    qsizetype done = from;
    while (done < data.size()) {
        const ssize_t n = retryOnIntr([&] {
            return ::pwrite(fd, data.data() + done, static_cast<size_t>(data.size() - done),
                            static_cast<off_t>(done));
        });
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

void syncFolder(int folder)
{
    // The folder descriptor is O_PATH, which cannot be flushed; a folder we may not read is left.
    const Fd readable = openAt(folder, ".", O_RDONLY | O_DIRECTORY);
    if (readable.valid())
        ::fsync(readable.get());
}

// Writes contents over the file in place. Space is reserved first, so a full disk fails before
// the first byte changes, and only the bytes from the first one that differs to the last one that
// differs (or to the end, when the size changes) are written, which keeps the moment the file is
// torn short.
bool writeInPlace(int fd, QByteArrayView contents, QByteArrayView old)
{
    if (contents.size() > old.size()
        && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(contents.size())) != 0
        && errno != EOPNOTSUPP)
        return false;
    const qsizetype first
        = std::mismatch(contents.begin(), contents.end(), old.begin(), old.end()).first
        - contents.begin();
    qsizetype end = contents.size();
    if (contents.size() == old.size()) {
        while (end > first && contents[end - 1] == old[end - 1])
            --end;
    }
    if (writeAll(fd, contents.first(end), first)
        && ::ftruncate(fd, static_cast<off_t>(contents.size())) == 0 && ::fsync(fd) == 0)
        return true;
    // Put back what was there, as far as the disk lets us.
    writeAll(fd, old, first);
    if (::ftruncate(fd, static_cast<off_t>(old.size())) == 0)
        ::fsync(fd);
    return false;
}

// A new file's mode: what open() gives 0666 under the process's umask, read without changing it.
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

// Removes what writers that were killed left beside the file. Only called under the writers'
// lock, when no writer of ours has a temporary file of this name in flight.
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

enum class Replaced { Yes, InPlace, Failed };

// Replaces the file with contents: a new file beside it, flushed, renamed over it. existing is
// the old file's metadata, or nothing when there is none yet. InPlace: a new file cannot take the
// old one's place here.
Replaced replaceFile(int folder, const QByteArray &name, QByteArrayView contents,
                     const std::optional<struct stat> &existing)
{
    QByteArray tempName;
    // Nobody but the writer can read it until it has the old file's owner, group and mode.
    Fd temp = createTemporary(folder, name, existing ? S_IRUSR | S_IWUSR : newFileMode(), tempName);
    if (!temp.valid())
        return (existing && (errno == EACCES || errno == EPERM || errno == EROFS))
            ? Replaced::InPlace
            : Replaced::Failed;
    auto discard = [&](Replaced result) {
        temp.reset();
        ::unlinkat(folder, tempName.constData(), 0);
        return result;
    };
    if (existing) {
        if (::fchown(temp.get(), existing->st_uid, existing->st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(temp.get(), -1, existing->st_gid);
        }
        ::fchmod(temp.get(), existing->st_mode & 07777);
        struct stat st;
        if (::fstat(temp.get(), &st) != 0)
            return discard(Replaced::Failed);
        if (st.st_gid != existing->st_gid || (st.st_mode & 07777) != (existing->st_mode & 07777)
            || (st.st_uid != existing->st_uid && !ownerKeepsAccess(*existing, st)))
            return discard(Replaced::InPlace);
    }
    if (!writeAll(temp.get(), contents) || ::fsync(temp.get()) != 0 || !temp.close())
        return discard(Replaced::Failed);
    if (::renameat(folder, tempName.constData(), folder, name.constData()) != 0) {
        const bool refused = existing && (errno == EPERM || errno == EBUSY || errno == EACCES);
        return discard(refused ? Replaced::InPlace : Replaced::Failed);
    }
    syncFolder(folder);
    return Replaced::Yes;
}

enum class Attempt { Written, Failed, Again };

// One locked read-change-write of the file that path leads to. Again: the file changed its
// place or spelling while we waited for the lock.
Attempt writeOnce(const QString &path, const QString &fileName, const QString &section,
                  const QString &key, const QString &value)
{
    Place place;
    if (resolvePlace(encodedPath(path), place) != Resolved::Ok)
        return Attempt::Failed;
    const int folder = place.folder.get();
    struct stat before;
    if (::fstatat(folder, place.name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(before.st_mode))
            return Attempt::Again; // a link appeared in its place
        if (!S_ISREG(before.st_mode))
            return Attempt::Failed; // a folder or a device in the file's place
    } else if (errno == ENOENT) {
        before.st_uid = ::geteuid();
        before.st_gid = ::getegid();
        before.st_mode = newFileMode();
    } else {
        return Attempt::Failed;
    }
    WriterLock writers;
    const WriterLock::Result locked
        = writers.lockFile(folder, place.name, before.st_uid, before.st_gid, before.st_mode);
    if (locked == WriterLock::Failed)
        return Attempt::Failed;

    // Opened under the lock, so that no writer of ours replaces it meanwhile. Opening for writing
    // is the test that the file may be changed at all; a write must not get around a read-only
    // file by replacing it.
    Fd file = openAt(folder, place.name, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    std::optional<struct stat> existing;
    if (file.valid()) {
        struct stat st;
        if (::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode))
            return Attempt::Failed;
        existing = st;
    } else if (errno == ELOOP) {
        return Attempt::Again;
    } else if (errno != ENOENT || locked == WriterLock::NoLockFile) {
        return Attempt::Failed;
    }
    if (existing) {
        // Without a lock file the record lock is all that excludes other writers, so a write
        // that cannot have it fails rather than risk losing another's entry.
        if (lockRecord(file.get(), Clock::now() + RecordLockWait) != RecordLock::Held
            && locked == WriterLock::NoLockFile)
            return Attempt::Failed;
        struct stat now;
        if (::fstatat(folder, place.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0
            || !sameFile(now, *existing))
            return Attempt::Again;
    } else if (resolveProfilePath(fileName) != path) {
        return Attempt::Again; // made meanwhile under another spelling
    }

    QByteArray raw;
    if (existing && readAll(file.get(), raw) != ReadResult::Ok)
        return Attempt::Failed;
    const IniBytes old = decodeIniFile(raw);
    if (old.encoding != IniBytes::EightBit && encodeIniFile(old.encoding, old.text) != raw)
        return Attempt::Failed; // would not convert back unchanged
    const bool legacy = old.legacy();
    const QByteArray sectionBytes = encodeSettingText(section, legacy);
    const QByteArray keyBytes = encodeSettingText(key, legacy);
    const QByteArray valueBytes = encodeSettingText(value, legacy);
    if (!ini::canStore(sectionBytes, keyBytes, valueBytes))
        return Attempt::Failed;
    const QByteArray text = ini::withEntry(old.text, sectionBytes, keyBytes, valueBytes);
    if (existing && text == old.text)
        return Attempt::Written; // the value is there already: the file stays untouched
    const QByteArray contents = encodeIniFile(old.encoding, text);
    if (contents.size() > MaxProfileFileSize)
        return Attempt::Failed;

    if (locked == WriterLock::Held)
        removeLeftovers(folder, place.name);
    switch (replaceFile(folder, place.name, contents, existing)) {
    case Replaced::Yes:
        return Attempt::Written;
    case Replaced::InPlace:
        return writeInPlace(file.get(), contents, raw) ? Attempt::Written : Attempt::Failed;
    case Replaced::Failed:
        break;
    }
    return Attempt::Failed;
}

// Makes the missing folders of path, each readable by its owner alone.
bool makeFolders(const QString &path)
{
    const QByteArray encoded = encodedPath(path);
    struct stat st;
    if (::stat(encoded.constData(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const auto [parent, name] = splitPath(encoded);
    if (parent != encoded && !makeFolders(QFile::decodeName(parent)))
        return false;
    return ::mkdir(encoded.constData(), S_IRWXU) == 0 || errno == EEXIST;
}

} // namespace

QString windowsDirectory()
{
    const QString windir = absoluteFolderVariable("HALVANE_WINDIR");
    if (!windir.isEmpty())
        return windir;
    const QString config = absoluteFolderVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty())
        return config + QStringLiteral("/halvane");
    return QDir::homePath() + QStringLiteral("/.config/halvane");
}

QStringList systemSettingsDirectories()
{
    if (!absoluteFolderVariable("HALVANE_WINDIR").isEmpty())
        return {};
    QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList folders;
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (dir.startsWith(QLatin1Char('/')))
            folders.append(dir + QStringLiteral("/halvane"));
    }
    return folders;
}

QString resolveProfilePath(const QString &name)
{
    if (isBareName(name))
        return resolveIn(windowsDirectory(), name);
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return resolveIn(slash == 0 ? QStringLiteral("/") : name.first(slash), name.sliced(slash + 1));
}

QString readProfileString(const QString &section, const QString &key, const QString &def,
                          const QString &fileName)
{
    const bool bare = isBareName(fileName);
    // The exact spelling first, which spares searching the folder in the common case.
    const QString exact = bare ? windowsDirectory() + QLatin1Char('/') + fileName : fileName;
    std::optional<IniBytes> file = readIniFile(exact);
    if (!file) {
        const QString path = resolveProfilePath(fileName);
        if (path != exact)
            file = readIniFile(path);
    }
    std::optional<QString> value = file ? valueIn(*file, section, key) : std::nullopt;
    if (!value && bare) {
        for (const QString &folder : systemSettingsDirectories()) {
            if (const std::optional<IniBytes> defaults = readIniFile(resolveIn(folder, fileName))) {
                if ((value = valueIn(*defaults, section, key)))
                    break;
            }
        }
    }
    return value ? *value : def;
}

bool writeProfileString(const QString &section, const QString &key, const QString &value,
                        const QString &fileName)
{
    // The Windows directory is ours to make; the folder of a full path is the caller's.
    if (isBareName(fileName) && !makeFolders(windowsDirectory()))
        return false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        switch (writeOnce(resolveProfilePath(fileName), fileName, section, key, value)) {
        case Attempt::Written:
            return true;
        case Attempt::Failed:
            return false;
        case Attempt::Again:
            break;
        }
    }
    return false;
}

} // namespace platform
