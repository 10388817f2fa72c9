#include "platform/settings/inisyntax.h"

#include "platform/settings/settingtext.h"

#include <QString>

#include <algorithm>
#include <cstring>

// One parsing function, IniText::parseLine(), tells what a line is and where the next one
// starts; reading and writing both walk the text with it.

namespace platform::ini {
namespace {

constexpr char Bom[] = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v';
}

QByteArrayView trimmed(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// One outer pair of matching quotes is not part of a value.
QByteArrayView unquoted(QByteArrayView text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'')
        && text.back() == text.front())
        return text.sliced(1, text.size() - 2);
    return text;
}

// Eight bytes at a time: names are compared once per line of a section that is read.
bool isAscii(QByteArrayView text)
{
    qsizetype i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        quint64 word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    }
    return true;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

// Section and key names match without regard to letter case. Plain ASCII names, by far the
// common case, are compared byte by byte; names with other characters are compared as text.
bool sameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() == b.size()) {
        bool equal = true;
        for (qsizetype i = 0; i < a.size() && equal; ++i)
            equal = asciiLower(a[i]) == asciiLower(b[i]);
        if (equal)
            return true;
        if (isAscii(a) && isAscii(b))
            return false;
    } else if (isAscii(a.size() > b.size() ? a : b)) {
        // Every other character takes two bytes or more, so of two names that match as text
        // and differ in length, the longer one holds such a character.
        return false;
    }
    return decodeSettingText(a).compare(decodeSettingText(b), Qt::CaseInsensitive) == 0;
}

struct IniLine
{
    enum Kind { Other, Section, Entry };
    Kind kind = Other;
    qsizetype begin = 0; // first byte of the line
    qsizetype end = 0; // one past its last byte, before the line ending
    qsizetype next = 0; // first byte of the next line
    QByteArrayView name; // section name or key, trimmed
    qsizetype valueBegin = 0; // for an entry: the byte after its first "="
};

// The line ending a line finishes with: CR LF, LF or CR alone. Empty for an unterminated last line.
QByteArrayView lineEnding(QByteArrayView text, const IniLine &line)
{
    return text.sliced(line.end, line.next - line.end);
}

// A file's bytes as lines. Lines end at CR LF, LF or CR alone; a byte-order mark at the very start
// is no part of the first line.
class IniText
{
public:
    explicit IniText(QByteArrayView text)
        : m_text(text)
    { }
    QByteArrayView bytes() const { return m_text; }
    qsizetype size() const { return m_text.size(); }
    qsizetype firstLine() const { return m_text.startsWith(QByteArrayView(Bom)) ? 3 : 0; }

    // The parser: what the line starting at pos is, and where the next one starts.
    IniLine parseLine(qsizetype pos)
    {
        const char *data = m_text.data();
        IniLine line;
        line.begin = pos;
        line.end = std::min(m_cr.next(m_text, '\r', pos), m_lf.next(m_text, '\n', pos));
        line.next = line.end;
        if (line.next < size()) {
            const bool crlf
                = data[line.next] == '\r' && line.next + 1 < size() && data[line.next + 1] == '\n';
            line.next += crlf ? 2 : 1;
        }
        qsizetype first = line.begin;
        while (first < line.end && isBlank(data[first]))
            ++first;
        if (first == line.end || data[first] == ';')
            return line; // blank or comment
        if (data[first] == '[') {
            const auto *close = static_cast<const char *>(
                std::memchr(data + first + 1, ']', static_cast<size_t>(line.end - first - 1)));
            if (close) {
                line.kind = IniLine::Section;
                line.name = trimmed(m_text.sliced(first + 1, close - data - first - 1));
                return line;
            }
        }
        const auto *equals = static_cast<const char *>(
            std::memchr(data + first, '=', static_cast<size_t>(line.end - first)));
        if (equals) {
            line.kind = IniLine::Entry;
            line.name = trimmed(m_text.sliced(first, equals - data - first));
            line.valueBegin = equals - data + 1;
        }
        return line;
    }

    // Calls visit(line) for every line, in order, until visit returns false.
    template<typename Visit> void forEachLine(Visit visit)
    {
        for (qsizetype pos = firstLine(); pos < size();) {
            const IniLine line = parseLine(pos);
            if (!visit(line))
                return;
            pos = line.next;
        }
    }

    // The start of the first line at or after pos (a line start) that may be a section header:
    // its first non-blank byte is "[". Lets a read skip the sections it does not want quickly.
    qsizetype nextHeaderCandidate(qsizetype pos) const
    {
        const char *data = m_text.data();
        const qsizetype start = firstLine();
        while (pos < size()) {
            const auto *bracket = static_cast<const char *>(
                std::memchr(data + pos, '[', static_cast<size_t>(size() - pos)));
            if (!bracket)
                break;
            qsizetype lineStart = bracket - data;
            while (lineStart > start && isBlank(data[lineStart - 1]))
                --lineStart;
            if (lineStart == start || data[lineStart - 1] == '\n' || data[lineStart - 1] == '\r')
                return lineStart;
            pos = bracket - data + 1;
        }
        return size();
    }

private:
    // The next position of one byte, found with one memchr and reused until passed, so that a
    // file without any CR costs one search for CR in all.
    struct NextByte
    {
        qsizetype from = -1;
        qsizetype at = -1;
        qsizetype next(QByteArrayView text, char c, qsizetype pos)
        {
            if (pos < from || pos > at) {
                const void *hit
                    = std::memchr(text.data() + pos, c, static_cast<size_t>(text.size() - pos));
                from = pos;
                at = hit ? static_cast<const char *>(hit) - text.data() : text.size();
            }
            return at;
        }
    };

    QByteArrayView m_text;
    NextByte m_cr;
    NextByte m_lf;
};

// Where a value of more than MaxValue bytes is cut. A UTF-8 character that the cut would split
// goes as a whole, when the value is UTF-8 up to the end of that character; the rest of the value
// does not matter, since it is not part of what the read gives.
qsizetype cutPosition(QByteArrayView value)
{
    qsizetype lead = MaxValue;
    while (lead > 0 && MaxValue - lead < 3
           && (static_cast<unsigned char>(value[lead]) & 0xC0) == 0x80)
        --lead;
    if (lead == MaxValue || (static_cast<unsigned char>(value[lead]) & 0xC0) != 0xC0)
        return MaxValue;
    const auto first = static_cast<unsigned char>(value[lead]);
    const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    if (lead + length <= MaxValue || lead + length > value.size()
        || !value.first(lead + length).isValidUtf8())
        return MaxValue;
    return lead;
}

// An entry's value as a read gives it: up to a NUL, without the blanks at both ends and one
// outer pair of quotes, and no longer than MaxValue bytes.
QByteArray entryValue(QByteArrayView text, const IniLine &line)
{
    QByteArrayView raw = text.sliced(line.valueBegin, line.end - line.valueBegin);
    if (const qsizetype nul = raw.indexOf('\0'); nul >= 0)
        raw = raw.first(nul);
    QByteArrayView value = unquoted(trimmed(raw));
    if (value.size() > MaxValue)
        value = value.first(cutPosition(value));
    return value.toByteArray();
}

} // namespace

std::optional<QByteArray> findValue(QByteArrayView text, QByteArrayView section, QByteArrayView key)
{
    const QByteArrayView wantedSection = trimmed(section);
    const QByteArrayView wantedKey = trimmed(key);
    IniText ini(text);
    for (qsizetype pos = ini.firstLine(); (pos = ini.nextHeaderCandidate(pos)) < ini.size();) {
        const IniLine header = ini.parseLine(pos);
        pos = header.next;
        if (header.kind != IniLine::Section || !sameName(header.name, wantedSection))
            continue;
        // Only the first section of a name counts.
        while (pos < text.size()) {
            const IniLine line = ini.parseLine(pos);
            if (line.kind == IniLine::Section)
                break;
            if (line.kind == IniLine::Entry && sameName(line.name, wantedKey))
                return entryValue(text, line);
            pos = line.next;
        }
        break;
    }
    return std::nullopt;
}

QByteArray withEntry(QByteArrayView text, QByteArrayView section, QByteArrayView key,
                     QByteArrayView value)
{
    QByteArrayView eol;
    bool inSection = false;
    bool sectionFound = false;
    std::optional<IniLine> replace;
    IniLine insertAfter; // the last entry of the section, or its header
    const QByteArrayView wantedSection = trimmed(section);
    const QByteArrayView wantedKey = trimmed(key);
    IniText(text).forEachLine([&](const IniLine &line) {
        if (eol.isEmpty())
            eol = lineEnding(text, line);
        if (line.kind == IniLine::Section) {
            if (inSection)
                return false;
            if (!sectionFound && sameName(line.name, wantedSection)) {
                inSection = sectionFound = true;
                insertAfter = line;
            }
        } else if (line.kind == IniLine::Entry && inSection) {
            if (!replace && sameName(line.name, wantedKey)) {
                replace = line;
                return false;
            }
            insertAfter = line;
        }
        return true;
    });
    if (eol.isEmpty())
        eol = "\n";

    QByteArray out;
    out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    if (replace) {
        out.append(text.first(replace->valueBegin));
        out.append(value);
        out.append(text.sliced(replace->end));
    } else if (sectionFound) {
        out.append(text.first(insertAfter.next));
        if (insertAfter.next == insertAfter.end)
            out.append(eol); // the last line of the file had no line ending
        out.append(key).append('=').append(value).append(eol);
        out.append(text.sliced(insertAfter.next));
    } else {
        out.append(text);
        const bool emptyFile = text.isEmpty() || text == QByteArrayView(Bom);
        if (!emptyFile && !text.endsWith('\n') && !text.endsWith('\r'))
            out.append(eol);
        out.append('[').append(section).append(']').append(eol);
        out.append(key).append('=').append(value).append(eol);
    }
    return out;
}

bool canStore(QByteArrayView section, QByteArrayView key, QByteArrayView value)
{
    auto hasBreak = [](QByteArrayView text) {
        return text.contains('\r') || text.contains('\n') || text.contains('\0');
    };
    if (hasBreak(section) || hasBreak(key) || hasBreak(value))
        return false;
    if (section.contains(']') || key.contains('='))
        return false;
    const QByteArrayView trimmedKey = trimmed(key);
    return !(trimmedKey.startsWith(';') || trimmedKey.startsWith('['));
}

} // namespace platform::ini
