/*
 * Turns path bytes into text and back without losing a byte. pathText() takes the whole buffer as
 * UTF-8 when it is valid, and otherwise walks it one character at a time with utf8Length(),
 * escaping each byte that starts no valid character. pathBytes() scans for those escapes and
 * converts the stretches between them as UTF-8. environmentPath() and currentFolder() pass raw
 * system bytes through pathText().
 */
#include "platform/settings/paths.h"

#include <QDir>

#include <array>

#include <unistd.h>

namespace platform {
namespace {

// Only bytes 0x80 to 0xFF are ever escaped, since an ASCII byte always reads as one character.
constexpr char16_t EscapeBase = 0xDC00;

bool isContinuation(unsigned char byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 character at the start of bytes, or 0 when none starts there.
qsizetype utf8Length(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    // The size test comes before at(1) so a short tail is never read past; for a two-byte lead,
    // low and high keep the plain continuation range.
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (!isContinuation(at(i)))
            return 0;
    }
    return length;
}

} // namespace

QString pathText(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text;
    text.reserve(bytes.size());
    while (!bytes.isEmpty()) {
        const qsizetype length = utf8Length(bytes);
        if (length == 0) {
            // For example, a lone "\xE9" leads a three-byte form with one byte left, so
            // utf8Length() gives 0 and it becomes U+DCE9.
            text.append(QChar(EscapeBase + static_cast<unsigned char>(bytes.front())));
            bytes = bytes.sliced(1);
        } else {
            text.append(QString::fromUtf8(bytes.first(length)));
            bytes = bytes.sliced(length);
        }
    }
    return text;
}

QByteArray pathBytes(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype plain = 0; // the start of the text not yet converted
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // A low surrogate right after a high surrogate is half of a real pair, not an escaped
        // byte.
        const bool escaped = unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF
            && (i == 0 || !path[i - 1].isHighSurrogate());
        if (!escaped)
            continue;
        bytes.append(QStringView(path).sliced(plain, i - plain).toUtf8());
        bytes.append(static_cast<char>(unit - EscapeBase));
        plain = i + 1;
    }
    bytes.append(QStringView(path).sliced(plain).toUtf8());
    return bytes;
}

QString environmentPath(const char *name)
{
    return pathText(qgetenv(name));
}

QString currentFolder()
{
    std::array<char, 4096> buffer;
    // When getcwd fails, the folder comes from QDir instead.
    if (::getcwd(buffer.data(), buffer.size()) == nullptr)
        return QDir::currentPath();
    return pathText(buffer.data());
}

} // namespace platform
