#include "platform/settings/profile.h"

#include "platform/settings/atomicfile.h"
#include "platform/settings/inisyntax.h"
#include "platform/settings/paths.h"
#include "platform/settings/settingtext.h"

#include <QDir>
#include <QLoggingCategory>

#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace files;

QByteArray encodedPath(const QString &path)
{
    return pathBytes(path);
}

bool isBareName(const QString &name)
{
    return !name.contains(QLatin1Char('/'));
}

// --- Where a name leads ----------------------------------------------------------------------

// An environment variable naming a folder, when it is an absolute path.
QString absoluteFolderVariable(const char *name)
{
    const QString value = environmentPath(name);
    return value.startsWith(QLatin1Char('/')) ? value : QString();
}

QString resolveIn(const QString &folder, const QString &name)
{
    const QList<QByteArray> match = entriesMatching(encodedPath(folder), name, isRegularFile, true);
    return folder + QLatin1Char('/') + (match.isEmpty() ? name : pathText(match.first()));
}

// --- Telling why ------------------------------------------------------------------------------

// Every read or write that fails says why here, one line each, so that a user or an
// administrator can learn what the one-line error box cannot say.
Q_LOGGING_CATEGORY(lcSettings, "halvane.settings", QtWarningMsg)

// Why a step failed: the system's reason for an error number, or a reason of our own.
struct Failure
{
    const char *step = nullptr;
    QString reason;
};

Failure failure(const char *step, int error)
{
    return {step, QString::fromLocal8Bit(std::strerror(error))};
}

void report(const char *what, const QString &path, const Failure &why)
{
    qCWarning(lcSettings).noquote().nospace()
        << "cannot " << what << ' ' << path << ": " << why.step << ": " << why.reason;
}

const QString TooLarge = QStringLiteral("larger than %1 bytes").arg(MaxProfileFileSize);

// --- Reading ---------------------------------------------------------------------------------

// The file's text for the syntax, or nothing when it cannot be read or is too large. A missing
// file is no failure; every other reason is reported.
std::optional<IniBytes> readIniFile(const QString &path)
{
    const Fd fd = openForReading(encodedPath(path));
    if (!fd.valid()) {
        if (errno != ENOENT)
            report("read", path, failure("open", errno));
        return std::nullopt;
    }
    waitForWriter(fd.get(), std::chrono::milliseconds(ReaderWaitMs));
    QByteArray raw;
    switch (readAll(fd.get(), raw, MaxProfileFileSize)) {
    case ReadResult::Ok:
        return decodeIniFile(std::move(raw));
    case ReadResult::NotAFile:
        report("read", path, {"open", QStringLiteral("not a regular file")});
        break;
    case ReadResult::TooLarge:
        report("read", path, {"read", TooLarge});
        break;
    case ReadResult::Failed:
        report("read", path, failure("read", errno));
        break;
    }
    return std::nullopt;
}

// The value in a file's text, when it has the key.
std::optional<QString> valueIn(const IniBytes &file, const QString &section, const QString &key)
{
    if (std::optional<QByteArray> value = ini::findValue(file.text, section.toUtf8(), key.toUtf8()))
        return decodeSettingText(*value);
    return std::nullopt;
}

// --- Writing ---------------------------------------------------------------------------------

// How long a writer waits for another writer's record lock on the file. Ours hold it for
// milliseconds; one that holds it longer is stopped or hung.
constexpr auto RecordLockWait = std::chrono::seconds(2);

enum class Attempt { Written, Failed, Again };

// One locked read-change-write of the file that path leads to. Again: the file changed its
// place or spelling while we waited for the lock. Failed: why says why.
Attempt writeOnce(const QString &path, const QString &fileName, const QString &section,
                  const QString &key, const QString &value, Failure &why)
{
    auto fail = [&why](Failure reason) {
        why = std::move(reason);
        return Attempt::Failed;
    };
    Place place;
    switch (resolvePlace(encodedPath(path), place)) {
    case Resolved::Ok:
        break;
    case Resolved::Refused:
        return fail({"follow link",
                     QStringLiteral("another user's link in a sticky world-writable folder")});
    case Resolved::Failed:
        return fail(failure("find the file", errno));
    }
    const int folder = place.folder.get();
    struct stat before;
    if (::fstatat(folder, place.name.constData(), &before, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(before.st_mode))
            return Attempt::Again; // a link appeared in its place
        if (!S_ISREG(before.st_mode))
            return fail({"open", QStringLiteral("not a regular file")});
    } else if (errno == ENOENT) {
        before.st_uid = ::geteuid();
        before.st_gid = ::getegid();
        before.st_mode = newFileMode();
    } else {
        return fail(failure("find the file", errno));
    }
    WriterLock writers;
    const WriterLock::Result locked
        = writers.lockFile(folder, place.name, before.st_uid, before.st_gid, before.st_mode);
    const int lockError = errno;
    if (locked == WriterLock::Failed)
        return fail(failure("lock", lockError));

    // Opened under the lock, so that no writer of ours replaces it meanwhile. Opening for writing
    // is the test that the file may be changed at all; a write must not get around a read-only
    // file by replacing it.
    Fd file = openAt(folder, place.name, O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    std::optional<struct stat> existing;
    if (file.valid()) {
        struct stat st;
        if (::fstat(file.get(), &st) != 0)
            return fail(failure("open", errno));
        if (!S_ISREG(st.st_mode))
            return fail({"open", QStringLiteral("not a regular file")});
        existing = st;
    } else if (errno == ELOOP) {
        return Attempt::Again;
    } else if (errno != ENOENT) {
        return fail(failure("open", errno));
    } else if (locked == WriterLock::NoLockFile) {
        return fail(failure("create", lockError)); // the folder takes no new file
    }
    if (existing) {
        // Without a lock file the record lock is all that excludes other writers, so a write
        // that cannot have it fails rather than risk losing another's entry.
        if (lockRecord(file.get(), Clock::now() + RecordLockWait) != RecordLock::Held
            && locked == WriterLock::NoLockFile)
            return fail({"lock",
                         QStringLiteral("no lock file can be made beside it, and another "
                                        "process holds the file's own lock")});
        struct stat now;
        if (::fstatat(folder, place.name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0
            || !sameFile(now, *existing))
            return Attempt::Again;
    } else if (resolveProfilePath(fileName) != path) {
        return Attempt::Again; // made meanwhile under another spelling
    }

    QByteArray raw;
    if (existing) {
        switch (readAll(file.get(), raw, MaxProfileFileSize)) {
        case ReadResult::Ok:
            break;
        case ReadResult::NotAFile:
            return fail({"read", QStringLiteral("not a regular file")});
        case ReadResult::TooLarge:
            return fail({"read", TooLarge});
        case ReadResult::Failed:
            return fail(failure("read", errno));
        }
    }
    QByteArray contents = raw;
    switch (storeInFileBytes(contents, section, key, value)) {
    case Stored::Changed:
        break;
    case Stored::Unchanged:
        return Attempt::Written; // the value is there already: the file stays untouched
    case Stored::BreaksStructure:
        return fail({"store the entry",
                     QStringLiteral("a line break or NUL (or a ']' in the section, an '=' in the "
                                    "key) would change the file's structure")});
    case Stored::NotConvertible:
        return fail({"store the entry",
                     QStringLiteral("its UTF-16 text would not convert back unchanged")});
    }
    if (contents.size() > MaxProfileFileSize)
        return fail({"store the entry", QStringLiteral("the file would grow ") + TooLarge});

    if (locked == WriterLock::Held)
        removeLeftovers(folder, place.name);
    WriteFailure written;
    switch (replaceFile(folder, place.name, contents, existing, file.get(), written)) {
    case Replaced::Yes:
        return Attempt::Written;
    case Replaced::InPlace:
        if (writeInPlace(file.get(), contents, raw, written))
            return Attempt::Written;
        break;
    case Replaced::Failed:
        break;
    }
    return fail(failure(written.step, written.error));
}

// Whether a value that findValue() gives may have been cut at MaxValue bytes.
bool mayBeCut(const QByteArray &value)
{
    // A cut that would split a UTF-8 character falls before it, up to three bytes earlier.
    return value.size() >= ini::MaxValue - 3;
}

} // namespace

Stored storeInFileBytes(QByteArray &raw, const QString &section, const QString &key,
                        const QString &value)
{
    const IniBytes old = decodeIniFile(raw);
    if (old.encoding != IniBytes::EightBit && encodeIniFile(old.encoding, old.text) != raw)
        return Stored::NotConvertible;
    const bool legacy = old.legacy();
    const QByteArray sectionBytes = encodeSettingText(section, legacy);
    const QByteArray keyBytes = encodeSettingText(key, legacy);
    const QByteArray valueBytes = encodeSettingText(value, legacy);
    if (!ini::canStore(sectionBytes, keyBytes, valueBytes))
        return Stored::BreaksStructure;
    const QByteArray text = ini::withEntry(old.text, sectionBytes, keyBytes, valueBytes);
    if (text == old.text)
        return Stored::Unchanged;
    // The entry as it reads now and as it would read: equal text means nothing to store, however
    // the file spells it. Values that may have been cut are compared by their bytes alone.
    const std::optional<QByteArray> now = ini::findValue(old.text, sectionBytes, keyBytes);
    const std::optional<QByteArray> then = ini::findValue(text, sectionBytes, keyBytes);
    if (now && then && !mayBeCut(*now) && !mayBeCut(*then)
        && decodeSettingText(*now) == decodeSettingText(*then))
        return Stored::Unchanged;
    raw = encodeIniFile(old.encoding, text);
    return Stored::Changed;
}

QString windowsDirectory()
{
    QString windir = absoluteFolderVariable("HALVANE_WINDIR");
    if (!windir.isEmpty())
        return windir;
    const QString config = absoluteFolderVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty())
        return config + QStringLiteral("/halvane");
    const QString home = environmentPath("HOME");
    return (home.isEmpty() ? QDir::homePath() : home) + QStringLiteral("/.config/halvane");
}

QStringList systemSettingsDirectories()
{
    if (!absoluteFolderVariable("HALVANE_WINDIR").isEmpty())
        return {};
    QString dirs = environmentPath("XDG_CONFIG_DIRS");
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
    if (isBareName(fileName) && !makeFolders(encodedPath(windowsDirectory()))) {
        report("write", resolveProfilePath(fileName), failure("make the folder", errno));
        return false;
    }
    QString path;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = resolveProfilePath(fileName);
        Failure why;
        switch (writeOnce(path, fileName, section, key, value, why)) {
        case Attempt::Written:
            return true;
        case Attempt::Failed:
            report("write", path, why);
            return false;
        case Attempt::Again:
            break;
        }
    }
    report("write", path, {"find the file", QStringLiteral("it kept changing its place")});
    return false;
}

} // namespace platform
