#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Paths are bytes: the kernel takes any bytes but "/" and NUL in a name, and a folder called
// "caf\xE9" (Latin-1) is as real as one called "café". Text that goes through QFile's own
// conversion loses such bytes (they come back as U+FFFD, which names another file), so every
// path the programs use is turned into text and back with these two, which keep every byte.
namespace platform {

// A path's bytes as text: valid UTF-8 as its characters, and each byte that is not part of
// valid UTF-8 as the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), so that pathBytes() gives
// the same bytes back. Shown to the user, such a byte reads as a replacement character.
QString pathText(QByteArrayView bytes);

// The bytes a path's text stands for: the reverse of pathText(), and UTF-8 for every other text.
QByteArray pathBytes(const QString &path);

// The value of an environment variable that names a path, as pathText(); empty when unset.
QString environmentPath(const char *name);

// The current folder, as pathText().
QString currentFolder();

} // namespace platform
