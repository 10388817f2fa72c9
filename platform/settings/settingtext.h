#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How settings files' bytes become text and back.
//
// A file is 8-bit text or, with a byte-order mark, UTF-16. The INI syntax (inisyntax.h) works on
// 8-bit text, so a UTF-16 file is turned into UTF-8 for it and back again for writing. In 8-bit
// text each value is read on its own: valid UTF-8 as UTF-8, anything else as Windows-1252, the
// code page files written on Windows use.
namespace platform {

// A setting's bytes as text: valid UTF-8 as UTF-8, anything else as Windows-1252 (the five bytes
// that code page leaves undefined keep their Latin-1 meaning, as Windows' conversion has them).
QString decodeSettingText(QByteArrayView bytes);

// Text as the bytes to store in a file. A file that already holds Windows-1252 text (legacy)
// gets Windows-1252 where that code page holds the text and the bytes read back as the same text;
// everything else is UTF-8.
QByteArray encodeSettingText(const QString &text, bool legacyFile = false);

// A file's bytes as the INI syntax reads them.
struct IniBytes
{
    enum Encoding { EightBit, Utf16LE, Utf16BE };
    Encoding encoding = EightBit;
    // 8-bit text; a UTF-16 file's text as UTF-8, its byte-order mark as UTF-8's.
    QByteArray text;
    // 8-bit text that is not valid UTF-8: Windows-1252, as written on Windows.
    bool legacy() const;
};

// The file's bytes for the syntax. A UTF-16 file (byte-order mark FF FE or FE FF) is converted;
// characters it cannot hold whole (a lone surrogate, an odd last byte) become U+FFFD.
IniBytes decodeIniFile(QByteArray raw);

// The file's bytes for text in the syntax's form, in the given encoding: the reverse of
// decodeIniFile() for every file that it converts without loss.
QByteArray encodeIniFile(IniBytes::Encoding encoding, QByteArrayView text);

} // namespace platform
