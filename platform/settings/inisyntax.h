#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// The INI syntax on bytes: finding one entry and rewriting one entry, with no file in sight, so
// that every rule can be tested (and fuzzed) on a buffer. The file layer (profile.h) reads and
// writes the bytes; the text codec (settingtext.h) turns them into text.
//
// The rules:
// - lines end at CR LF, LF or CR; a UTF-8 byte-order mark at the start is no part of the first
//   line;
// - "[name]" starts a section (the name ends at the first "]", blanks around it are dropped;
//   the rest of the line is ignored); only the first section of a name counts; entries before
//   the first section belong to none;
// - "key=value": the value is everything after the first "=", up to a NUL, without the blanks
//   (space, TAB, VT) at both ends and one outer pair of matching quotes; the first of two equal
//   keys wins; an empty value is empty, not missing;
// - a line whose first non-blank byte is ";" is a comment; any other line without "=" is kept
//   and ignored, so no content ever makes a read fail;
// - section and key names match without regard to letter case (as text when not plain ASCII).
namespace platform::ini {

// The longest value a read gives, in bytes.
inline constexpr int MaxValue = 1023;

// The value of key in section, or nothing when the section or the key is missing. A value longer
// than MaxValue bytes is cut there; when the cut would split a UTF-8 character of a value that is
// UTF-8 up to that character, it is cut before that character instead.
std::optional<QByteArray> findValue(QByteArrayView text, QByteArrayView section,
                                    QByteArrayView key);

// Whether key=value can be stored in section without changing the file's structure: no CR, LF
// or NUL anywhere, no "]" in the section, no "=" in the key, and no key that would read as a
// comment or a section header.
bool canStore(QByteArrayView section, QByteArrayView key, QByteArrayView value);

// text with key=value stored in section: the value of the first matching entry replaced (its
// key's spelling and everything before its value kept), or the entry added after the last entry
// of the first matching section, or the section added at the end. New lines take the text's own
// line ending (LF in an empty text). Every other byte stays, so storing exactly the bytes that
// already follow the entry's "=" gives text unchanged. Only for arguments that canStore() accepts.
QByteArray withEntry(QByteArrayView text, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value);

} // namespace platform::ini
