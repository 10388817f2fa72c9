// Fuzzes the settings' text codec through a whole write: a file's bytes in any encoding (UTF-16
// in either byte order, or 8-bit text that is UTF-8 or Windows-1252), one entry stored as text,
// and the bytes read back.
//
// Input: one byte choosing the encoding (0: UTF-16LE, 1: UTF-16BE, otherwise 8-bit), then
// "SECTION\0KEY\0VALUE\0FILE" with the names and the value as UTF-8; with fewer than three NULs
// the rest is FILE and the entry is S, k, v. A UTF-16 FILE gets its byte-order mark in front.
// For every entry that may be stored:
// - a UTF-16 file is refused only when it would not convert back unchanged;
// - afterwards the entry reads as a line "k=VALUE" of the file's encoding reads;
// - the file keeps its encoding, and a UTF-16 file still converts back unchanged;
// - storing the same value again leaves every byte as it is;
// - storing the value the entry reads now leaves every byte as it is, where the value would read
//   back the same from any file (no blanks at its ends, no outer pair of quotes, not cut).
#include "platform/settings/inisyntax.h"
#include "platform/settings/profile.h"
#include "platform/settings/settingtext.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

using platform::IniBytes;
using platform::Stored;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The entry as the profile functions read it from a file's bytes.
std::optional<QString> readBack(const QByteArray &raw, const QString &section, const QString &key)
{
    const IniBytes file = platform::decodeIniFile(raw);
    if (const std::optional<QByteArray> value
        = platform::ini::findValue(file.text, section.toUtf8(), key.toUtf8()))
        return platform::decodeSettingText(*value);
    return std::nullopt;
}

// Whether a value reads back as itself from a line "k=value" of any file.
bool readsAsItself(const QString &value)
{
    const auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\v');
    };
    if (value.isEmpty())
        return true;
    if (blank(value.front()) || blank(value.back()) || value.contains(QChar(0)))
        return false;
    const bool quoted = value.size() >= 2 && value.front() == value.back()
        && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''));
    // Well short of the read limit, in any encoding.
    return !quoted && value.toUtf8().size() < platform::ini::MaxValue - 3;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int encoding = data[0];
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1),
                               static_cast<qsizetype>(size - 1));
    QString section = QStringLiteral("S");
    QString key = QStringLiteral("k");
    QString value = QStringLiteral("v");
    QByteArrayView text = input;
    const qsizetype first = input.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : input.indexOf('\0', first + 1);
    const qsizetype third = second < 0 ? -1 : input.indexOf('\0', second + 1);
    if (third >= 0) {
        section = QString::fromUtf8(input.first(first));
        key = QString::fromUtf8(input.sliced(first + 1, second - first - 1));
        value = QString::fromUtf8(input.sliced(second + 1, third - second - 1));
        text = input.sliced(third + 1);
    }
    QByteArray raw;
    if (encoding == 0)
        raw = "\xFF\xFE";
    else if (encoding == 1)
        raw = "\xFE\xFF";
    raw.append(text);

    const IniBytes before = platform::decodeIniFile(raw);
    const bool convertible = before.encoding == IniBytes::EightBit
        || platform::encodeIniFile(before.encoding, before.text) == raw;
    QByteArray after = raw;
    const Stored stored = platform::storeInFileBytes(after, section, key, value);
    if (stored == Stored::NotConvertible) {
        check(!convertible && after == raw);
        return 0;
    }
    check(convertible);
    if (stored == Stored::BreaksStructure) {
        check(after == raw);
        return 0;
    }
    if (stored == Stored::Unchanged)
        check(after == raw);

    // The entry reads as a line of the file's own encoding reads.
    const bool legacy = before.legacy();
    const QByteArray line = "[S]\nk=" + platform::encodeSettingText(value, legacy);
    check(readBack(after, section, key)
          == readBack(line, QStringLiteral("S"), QStringLiteral("k")));

    const IniBytes written = platform::decodeIniFile(after);
    check(written.encoding == before.encoding);
    check(written.encoding == IniBytes::EightBit
          || platform::encodeIniFile(written.encoding, written.text) == after);

    QByteArray again = after;
    check(platform::storeInFileBytes(again, section, key, value) == Stored::Unchanged);
    check(again == after);

    // The value as it reads now, stored again, leaves the file as it was.
    if (const std::optional<QString> now = readBack(raw, section, key);
        now && readsAsItself(*now)) {
        QByteArray same = raw;
        check(platform::storeInFileBytes(same, section, key, *now) == Stored::Unchanged);
        check(same == raw);
    }
    return 0;
}
