#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <utility>

#include <sys/stat.h>
#include <sys/types.h>

// Files on POSIX, as settings files need them: descriptors that close themselves, finding a name
// without regard to letter case, following links only as the kernel's protected-links rule would,
// the writers' lock, reading with a size cap, and replacing a file atomically or, where that
// cannot be done, in place. Nothing here knows the INI syntax; profile.h builds on it.
//
// Paths are bytes, as the kernel takes them. Every function reports failure through its result
// and leaves errno as the failing call set it; none throws.
namespace platform::files {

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
    void reset(int fd = -1);
    // Closes now and tells whether the close reported no error.
    bool close();

private:
    int m_fd = -1;
};

// Calls call until it fails with something other than EINTR.
template<typename Call> auto retryOnIntr(Call call)
{
    decltype(call()) rc;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}

// openat() with O_CLOEXEC, retried on EINTR.
Fd openAt(int dir, const QByteArray &name, int flags, mode_t mode = 0);

// Writes all of data at the descriptor's position, retrying short writes and EINTR. Safe to call
// between fork() and exec(): it allocates nothing.
bool writeAll(int fd, QByteArrayView data);

bool sameFile(const struct stat &a, const struct stat &b);

// The folder part of a path ("." for a name without one) and the name in it.
std::pair<QByteArray, QByteArray> splitPath(const QByteArray &path);

// The entries of folder whose names equal name without regard to letter case and that accept
// takes (it is given the entry's path): the exact spelling first (pathBytes(name)), then the
// others in byte order, so the choice is stable. An entry's name matches as pathText() reads it
// or as a setting's text reads it (UTF-8, else Windows-1252), so that a name from a settings file
// finds its folder whichever of the two the folder's name is written in. With firstOnly, at most
// the best one.
QList<QByteArray> entriesMatching(const QByteArray &folder, const QString &name,
                                  const std::function<bool(const QByteArray &path)> &accept,
                                  bool firstOnly = false);

// Whether path is a regular file, following links.
bool isRegularFile(const QByteArray &path);

// --- Following links -------------------------------------------------------------------------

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
// rule has it; following it by hand must not get around that rule. Refused: such a link (errno
// EACCES, as the kernel has it). Failed: errno says why (ELOOP after too many links).
Resolved resolvePlace(const QByteArray &path, Place &place);

// Opens a file to read it, following links the way resolvePlace() does.
Fd openForReading(const QByteArray &path);

// --- Locks -----------------------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

enum class RecordLock { Held, HeldOffByReader, Busy };

// Takes the exclusive record lock on an open file, waiting at most until deadline for a writer
// who holds it. Open-file-description locks: they belong to this descriptor, not to the process,
// so two descriptors of one process exclude each other too. Readers of ours take no lock, so a
// read lock in the way is someone else's (anyone who may read the file can take one): no writer
// of ours holds the file then, and waiting would only let that someone stall us.
RecordLock lockRecord(int fd, Clock::time_point deadline);

// Waits, at most for wait, for no writer to hold the file's record lock. It looks often: a writer
// that writes one entry after another leaves only short moments between them.
void waitForWriter(int fd, std::chrono::milliseconds wait);

// The writers' lock of one file: an exclusive lock on ".<name in lower case>.lock" beside it,
// released (and its lock file removed) when this goes.
//
// The lock file is created with the same write classes as the file (owner, group, others) as
// read-write, so that only those who may write the file can open it, and hence nobody else can
// hold its lock. One left by a killed writer is simply locked and removed by the next; one that
// someone else could open is someone else's, planted to hold the lock against us, and is removed.
class WriterLock
{
public:
    WriterLock() = default;
    WriterLock(const WriterLock &) = delete;
    WriterLock &operator=(const WriterLock &) = delete;
    ~WriterLock();

    enum Result { Held, NoLockFile, Failed };

    // Takes the lock file beside the file (blocking: only the file's writers can hold it). The
    // file's owner, group and mode say who may; for a file not there yet, fileMode is the mode it
    // will get. NoLockFile: the folder lets no lock file be made or used here.
    Result lockFile(int folder, const QByteArray &fileName, uid_t fileUid, gid_t fileGid,
                    mode_t fileMode);

private:
    Fd m_lockFile;
    int m_folder = -1;
    QByteArray m_name;
};

// --- Reading ---------------------------------------------------------------------------------

enum class ReadResult { Ok, NotAFile, TooLarge, Failed };

// The whole of a regular file, when it holds at most cap bytes (a file that grows meanwhile is
// read on, as far as the cap allows).
ReadResult readAll(int fd, QByteArray &out, qint64 cap);

// --- Writing ---------------------------------------------------------------------------------

// A new file's mode: what open() gives 0666 under the process's umask, read without changing it.
mode_t newFileMode();

// Removes the temporary files that killed writers left beside the file called name. Only to be
// called under the writers' lock, when no writer of ours has one of this name in flight.
void removeLeftovers(int folder, const QByteArray &name);

enum class Replaced { Yes, InPlace, Failed };

// Where a write failed: the step, and errno as the failing call left it.
struct WriteFailure
{
    const char *step = "write";
    int error = 0;
};

// Replaces the file with contents: a new file beside it (unique name, created exclusively, mode
// 0600 until it has the old one's owner, group, mode and extended attributes), flushed, renamed
// over it, and the folder flushed. existing is the old file's metadata and old an open descriptor
// of it, or nothing and -1 when there is none yet. InPlace: a new file cannot take the old one's
// place here (the folder takes no new file, the rename is refused, or the new file could not keep
// the old one's group, mode or extended attributes, or its owner's access; a file with an access
// list must keep its owner too, since the list's owner entry grants whoever owns it); the caller
// then writes in place under the lock.
Replaced replaceFile(int folder, const QByteArray &name, QByteArrayView contents,
                     const std::optional<struct stat> &existing, int old, WriteFailure &failure);

// Writes contents over the file in place, where it held old. Space is reserved first, so a full
// disk fails before the first byte changes, and only the bytes from the first one that differs to
// the last one that differs (or to the end, when the size changes) are written, which keeps the
// moment the file is torn short. On failure, what was there is put back as far as the disk lets,
// and failure says what failed.
bool writeInPlace(int fd, QByteArrayView contents, QByteArrayView old, WriteFailure &failure);

// Makes the missing folders of path, each readable by its owner alone. True when path is a folder;
// ENOTDIR when something else is there.
bool makeFolders(const QByteArray &path);

} // namespace platform::files
