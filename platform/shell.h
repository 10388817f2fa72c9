#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Starts a program of the suite the way a desktop shell opens a file: by its bare name, in the
// folder it is installed in.
//
// - The program is looked for in `directory` only, never on PATH (two products share a program
//   name, so a PATH search could start the wrong one).
// - `directory` may be a native path or a Windows-style install path: "\" and "/" both separate
//   folders, a drive letter ("C:") is dropped, and a leading separator means the root, so
//   "C:\Program files\Halvane\Dv" and "\Program files\Halvane\Dv" are both
//   "/Program files/Halvane/Dv". A path without a leading separator is relative to the current
//   folder. Each folder of the path, and the program's name, match regardless of letter case
//   (an exact match wins when several entries match).
// - "X.Exe" finds the native program "X" when there is no program "X.Exe".
// - Only an executable regular file (or a link to one) counts. `file` must be a bare name.
// - The program is started directly (no shell sees any of the text), without arguments, with the
//   install folder as its working directory, in a session of its own, so that it outlives the
//   caller; the caller is left no child process to reap.
//
// Returns true when the program was started. A missing program or folder, or a program that
// cannot be run, starts nothing, reports nothing and returns false.
bool shellExecute(const QString &file, const QString &directory);

// What the desktop shows while a program the user asked for starts (the freedesktop.org startup
// notification: a busy pointer, a task bar entry that waits for the program's window).
struct LaunchFeedback
{
    QString name; // the program as the user knows it ("NAME")
    QString description; // what is happening, for the desktop to show ("DESCRIPTION")
    QString icon; // an icon theme name ("ICON")
};

// How long the desktop's feedback for a start lasts at most: a program that never shows a
// window, or is no X11 program, never ends it itself.
inline constexpr int LaunchFeedbackTimeoutMs = 15000;

// shellExecute() for a start the user asked for. On X11, before the program starts, the desktop is
// told that it starts ("new:" with a unique ID, feedback, BIN and SCREEN), and the program gets
// the ID in DESKTOP_STARTUP_ID: its first window ends the feedback ("remove:") and is activated
// as the user's choice where focus-stealing prevention applies. The ID carries the X server time
// of the user's last click or key press in this program. A start that fails ends the feedback at
// once; any other ends after LaunchFeedbackTimeoutMs at the latest, or when this program ends.
// Nothing else about the start changes.
bool shellExecute(const QString &file, const QString &directory, const LaunchFeedback &feedback);

// Tells the desktop that the start with this startup identity is complete ("remove:"), so that its
// feedback ends: for a start of ours, or the start of this program that startupId names. Nothing
// without X11.
void endStartupFeedback(const QByteArray &startupId);

// Starts program (a path) with arguments in folder, detached: directly (no shell sees any of the
// text), in a session of its own so that it outlives the caller, with a clean signal state and
// no file descriptor of ours but the standard streams; the caller is left no child to reap.
// Returns true when the program was started. (QProcess::startDetached of the Qt we build on can
// neither reset the signal state nor close inherited descriptors.)
// With a startupId, the program gets it in DESKTOP_STARTUP_ID, and no other value of it.
bool startDetached(const QString &program, const QStringList &arguments, const QString &folder,
                   const QByteArray &startupId = {});

// The native folder `directory` names under the rules above, or an empty string when there is no
// such folder.
QString shellResolveDirectory(const QString &directory);

// The full path of the program shellExecute() would start, or an empty string when there is none.
QString shellFindProgram(const QString &file, const QString &directory);

// Test seam (see application.h): called by shellExecute() (either form) instead of starting
// anything or telling the desktop; it returns what this returns.
extern std::function<bool(const QString &file, const QString &directory)> shellExecuteHook;

} // namespace platform
