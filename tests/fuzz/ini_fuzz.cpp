// Fuzzes the INI syntax: the reader on any bytes, and the one-entry rewrite with its promises.
//
// Input: "SECTION\0KEY\0VALUE\0TEXT"; with fewer than three NULs the whole input is TEXT and the
// entry is S, k, v. For every entry that may be stored:
// - the entry then reads as a line "k=VALUE" reads (blanks and quotes taken off, cut);
// - every other entry named in the text reads as before;
// - storing the same value again gives the same bytes.
#include "platform/settings/inisyntax.h"
#include "platform/settings/settingtext.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArrayView trimmedName(QByteArrayView name)
{
    while (!name.isEmpty() && (name.front() == ' ' || name.front() == '\t' || name.front() == '\v'))
        name = name.sliced(1);
    while (!name.isEmpty() && (name.back() == ' ' || name.back() == '\t' || name.back() == '\v'))
        name.chop(1);
    return name;
}

bool sameName(QByteArrayView a, QByteArrayView b)
{
    return platform::decodeSettingText(trimmedName(a))
               .compare(platform::decodeSettingText(trimmedName(b)), Qt::CaseInsensitive)
        == 0;
}

// Section names and keys the text seems to hold, to check that they read as before.
void collectNames(QByteArrayView text, QList<QByteArray> &sections, QList<QByteArray> &keys)
{
    for (QByteArrayView line : text.toByteArray().replace('\r', '\n').split('\n')) {
        line = trimmedName(line);
        if (line.startsWith('[') && line.indexOf(']') > 0 && sections.size() < 6)
            sections.append(line.sliced(1, line.indexOf(']') - 1).toByteArray());
        else if (line.indexOf('=') >= 0 && keys.size() < 6)
            keys.append(line.first(line.indexOf('=')).toByteArray());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArrayView section = "S";
    QByteArrayView key = "k";
    QByteArrayView value = "v";
    QByteArrayView text = input;
    const qsizetype first = input.indexOf('\0');
    const qsizetype second = first < 0 ? -1 : input.indexOf('\0', first + 1);
    const qsizetype third = second < 0 ? -1 : input.indexOf('\0', second + 1);
    if (third >= 0) {
        section = input.first(first);
        key = input.sliced(first + 1, second - first - 1);
        value = input.sliced(second + 1, third - second - 1);
        text = input.sliced(third + 1);
    }

    const std::optional<QByteArray> before = platform::ini::findValue(text, section, key);
    check(!before || before->size() <= platform::ini::MaxValue);
    if (!platform::ini::canStore(section, key, value))
        return 0;

    const QByteArray after = platform::ini::withEntry(text, section, key, value);
    check(platform::ini::findValue(after, section, key)
          == platform::ini::findValue(QByteArray("[S]\nk=").append(value), "S", "k"));
    check(platform::ini::withEntry(after, section, key, value) == after);

    QList<QByteArray> sections {section.toByteArray()};
    QList<QByteArray> keys {key.toByteArray()};
    collectNames(text, sections, keys);
    for (const QByteArray &otherSection : sections) {
        for (const QByteArray &otherKey : keys) {
            if (sameName(otherSection, section) && sameName(otherKey, key))
                continue;
            check(platform::ini::findValue(after, otherSection, otherKey)
                  == platform::ini::findValue(text, otherSection, otherKey));
        }
    }
    return 0;
}
