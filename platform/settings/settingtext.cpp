#include "platform/settings/settingtext.h"

#include <QStringDecoder>

#include <array>

namespace platform {
namespace {

// Windows-1252 from 0x80 to 0x9F. The five bytes Windows leaves undefined (81, 8D, 8F, 90, 9D)
// keep their Latin-1 meaning, as Windows' own conversion gives them.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The Windows-1252 byte of a character, or -1 when the code page has none.
int cp1252Byte(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < Cp1252High.size(); ++i) {
        if (Cp1252High[i] == c)
            return static_cast<int>(0x80 + i);
    }
    return -1;
}

} // namespace

QString decodeSettingText(QByteArrayView bytes)
{
    if (bytes.isValidUtf8())
        return QString::fromUtf8(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = (byte >= 0x80 && byte <= 0x9F) ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QByteArray encodeSettingText(const QString &text, bool legacyFile)
{
    if (legacyFile) {
        QByteArray bytes(text.size(), Qt::Uninitialized);
        bool fits = true;
        bool ascii = true;
        for (qsizetype i = 0; i < text.size() && fits; ++i) {
            const int byte = cp1252Byte(text[i].unicode());
            fits = byte >= 0;
            ascii = ascii && byte < 0x80;
            bytes[i] = static_cast<char>(byte);
        }
        // Bytes that happen to be valid UTF-8 would read back as other text.
        if (fits && (ascii || !bytes.isValidUtf8()))
            return bytes;
    }
    return text.toUtf8();
}

bool IniBytes::legacy() const
{
    return encoding == EightBit && !text.isValidUtf8();
}

IniBytes decodeIniFile(QByteArray raw)
{
    IniBytes file;
    const bool little = raw.startsWith("\xFF\xFE");
    if (!little && !raw.startsWith("\xFE\xFF")) {
        file.text = std::move(raw);
        return file;
    }
    file.encoding = little ? IniBytes::Utf16LE : IniBytes::Utf16BE;
    // The byte-order mark is kept as a character, which UTF-8 then writes as its own.
    QStringDecoder decoder(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless
                               | QStringConverter::Flag::ConvertInitialBom);
    file.text = QString(decoder.decode(raw)).toUtf8();
    return file;
}

QByteArray encodeIniFile(IniBytes::Encoding encoding, QByteArrayView text)
{
    if (encoding == IniBytes::EightBit)
        return text.toByteArray();
    // Unit by unit, and decoded keeping the byte-order mark, which Qt drops by default.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless
                               | QStringConverter::Flag::ConvertInitialBom);
    const QString units = decoder.decode(text);
    QByteArray bytes(units.size() * 2, Qt::Uninitialized);
    const bool little = encoding == IniBytes::Utf16LE;
    for (qsizetype i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i].unicode();
        bytes[2 * i + (little ? 0 : 1)] = static_cast<char>(unit & 0xFF);
        bytes[2 * i + (little ? 1 : 0)] = static_cast<char>(unit >> 8);
    }
    return bytes;
}

} // namespace platform
