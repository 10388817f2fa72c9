#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The profile functions: read and write one entry of an INI-format settings file, the way
// decades of settings files expect, safely for every user who shares the file. The syntax is in
// inisyntax.h, the text codec in settingtext.h, the file operations in atomicfile.h; this is the
// layer that puts them together.
//
// Where a name leads
//   A bare name ("Win.Ini") is the user's file of that name in windowsDirectory(); a name with a
//   folder names that file. File names match without regard to letter case. Reads of a bare name
//   fall back to the system-wide defaults (systemSettingsDirectories()); writes go only to the
//   user's file.
//
// Symbolic links
//   A link is followed hop by hop with the kernel resolving every folder, and only where the
//   kernel's protected-links rule would follow it: in a sticky, world-writable folder, only a
//   link owned by the writer or by the folder's owner. A write changes the link's final target;
//   the link stays a link.
//
// Writing
//   Writers of one file exclude each other with an exclusive lock on a lock file beside it,
//   ".<name in lower case>.lock", created with the same write classes as the file (owner, group,
//   others) as read-write, so that only those who may write the file can open it, and hence
//   nobody else can hold its lock. The holder removes it when done; one left by a killed writer is
//   simply locked and removed by the next. Writers also take an exclusive record lock on the file
//   itself, which readers look for. Where no lock file can be made (a folder that takes no new
//   file) the record lock alone excludes writers; anyone who may read the file can hold that off
//   with a read lock, and then such a write fails after a short wait instead of going on
//   unexcluded. The file is read afresh under the lock, one entry changes, and:
//   - normally the new contents go to a new file beside it (unique name, created exclusively,
//     mode 0600 until it has the file's owner, group and mode), flushed, renamed over the file,
//     and the folder flushed: a crash leaves the old file or the new one, never a torn one;
//   - in place, under the lock, only where a new file cannot take the old one's place: the
//     folder takes no new file, the rename is refused (EPERM, EBUSY), or the new file could not
//     keep the file's group and mode, or its owner's access. Only then can a crash in the middle
//     of the write tear the file, and only in the bytes from the first one that changes to the
//     end (to the last one that changes when the size stays). Space is reserved first, so a full
//     disk fails before anything changes.
//   A value that reads back as the file's entry reads now (after blanks and one pair of quotes
//   are taken off, in the file's encoding) leaves the file untouched, whatever its formatting:
//   same bytes, inode, time and links. The file must still open for writing, so a read-only file
//   still fails.
//
// Reading
//   Readers take no lock. They wait up to ReaderWaitMs for a writer's record lock on the file to
//   go, then read anyway: a file replaced by rename is always whole, so only an in-place write that
//   takes longer than that could be seen half done. A stranger, who cannot take the writers' lock,
//   never delays a reader or a writer.
//
// Telling why
//   Every read or write that fails (a missing file is no failure) logs one warning on the logging
//   category "halvane.settings": "cannot read|write FILE: STEP: REASON", the reason as the system
//   gives it where it has one. Callers' own messages stay as they are.
//
// Size
//   A file larger than MaxProfileFileSize reads as empty, and a write to it fails, so that no file
//   makes a program hold or rewrite more than that.
namespace platform {

inline constexpr qint64 MaxProfileFileSize = qint64(16) * 1024 * 1024;
inline constexpr int ReaderWaitMs = 200;

// The folder that bare settings names lead to: $HALVANE_WINDIR when set to an absolute path,
// else $XDG_CONFIG_HOME/halvane when that is absolute, else ~/.config/halvane. A relative value
// is ignored, as the XDG base-directory rules say. Not created here; a write creates it 0700.
QString windowsDirectory();

// The folders of system-wide defaults for bare names, in the order they are read after the
// user's file: "halvane" in every absolute folder of $XDG_CONFIG_DIRS (default /etc/xdg). None
// when $HALVANE_WINDIR is set, so that a chosen Windows directory is the only place looked at.
QStringList systemSettingsDirectories();

// The user's file a settings name stands for. A bare name lies in windowsDirectory(); a name with
// a folder names that file. The file name is matched against the folder's regular files without
// regard to letter case: the exact spelling wins, then the first match in byte order. With no
// match, the name keeps the spelling asked for.
QString resolveProfilePath(const QString &name);

// The value of key in section, or def when the file, the section or the key is missing, the name
// leads to no readable regular file, or the file is larger than MaxProfileFileSize. For a bare
// name, the user's file is asked first, then each system folder's: the first file that has the
// key gives its value, even an empty one. Never fails, never throws. Every call reads afresh.
QString readProfileString(const QString &section, const QString &key, const QString &def,
                          const QString &fileName);

// Stores key=value in section of the user's file (see inisyntax.h for where the entry goes),
// creating the file (and, for a bare name, the Windows directory) when needed. Text goes to the
// file in its own encoding: UTF-16 stays UTF-16, Windows-1252 stays Windows-1252 where the text
// fits, everything else is UTF-8.
//
// Returns true when the value is in the file. Returns false, with the file byte for byte as it
// was and nothing new beside it, when: the file is read-only or cannot be opened for writing; the
// folder of a full path does not exist; something other than a regular file is in the file's
// place; a link would be followed against the protected-links rule; the disk is full; the file is
// larger than MaxProfileFileSize; a UTF-16 file would not convert back unchanged; or an argument
// would break the file's structure (see ini::canStore()).
bool writeProfileString(const QString &section, const QString &key, const QString &value,
                        const QString &fileName);

// What storing one entry in a file's bytes comes to.
enum class Stored {
    Changed, // the bytes hold the entry now
    Unchanged, // the entry reads as the value already; the bytes stay as they were
    BreaksStructure, // an argument would change the file's structure (see ini::canStore())
    NotConvertible, // a UTF-16 file that would not convert back unchanged
};

// Stores key=value in section of a settings file's bytes, in the file's own encoding, as
// writeProfileString() does once it holds the file: raw changes only when the result is Changed.
Stored storeInFileBytes(QByteArray &raw, const QString &section, const QString &key,
                        const QString &value);

} // namespace platform
