// Values as text: UTF-8 when it is valid, Windows-1252 otherwise, and back in the file's own
// encoding; UTF-16 files; cuts that keep UTF-8 whole.
#include "platform/settings/atomicfile.h"
#include "platform/settings/inisyntax.h"
#include "platform/settings/paths.h"
#include "platform/settings/profile.h"
#include "platform/settings/settingtext.h"
#include "support/environment.h"
#include "support/files.h"
#include "support/printers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct DecodeCase
{
    const char *name;
    QByteArray bytes;
    QString text;
};

// Valid UTF-8 reads as UTF-8; anything else is taken for Windows-1252, byte by byte.
TEST(SettingText, DecodesUtf8OrWindows1252)
{
    const DecodeCase rows[] = {
        {"ascii", "Row 25", QStringLiteral("Row 25")},
        {"empty", "", QString()},
        {"utf-8 two bytes", "\xC3\xA9t\xC3\xA9", QStringLiteral("\u00E9t\u00E9")},
        {"utf-8 three bytes", "\xE2\x82\xAC 5", QStringLiteral("\u20AC 5")},
        {"utf-8 four bytes", "\xF0\x9F\x98\x80", QString::fromUcs4(U"\U0001F600")},
        {"latin letter", "\xE9t\xE9", QStringLiteral("\u00E9t\u00E9")},
        {"euro", "\x80", QStringLiteral("\u20AC")},
        {"quotes and dashes", "\x93x\x94 \x96 \x97", QStringLiteral("\u201Cx\u201D \u2013 \u2014")},
        {"last of the table", "\x9F", QStringLiteral("\u0178")},
        {"s caron", "\x8A\x9A", QStringLiteral("\u0160\u0161")},
        {"undefined bytes keep latin-1", "\x81\x8D\x8F\x90\x9D",
         QStringLiteral("\u0081\u008D\u008F\u0090\u009D")},
        {"upper latin-1", "\xA0\xFF", QStringLiteral("\u00A0\u00FF")},
        {"overlong utf-8", "\xC0\xAF", QStringLiteral("\u00C0\u00AF")},
        {"encoded surrogate", "\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC")},
        {"truncated utf-8", "ab\xC3", QStringLiteral("ab\u00C3")},
        {"mixed utf-8 and 1252", "\xC3\xA9\xE9", QStringLiteral("\u00C3\u00A9\u00E9")},
    };
    for (const DecodeCase &row : rows)
        EXPECT_EQ(platform::decodeSettingText(row.bytes), row.text) << row.name;
}

// Every byte from 0x80 to 0x9F maps as Windows maps it.
TEST(SettingText, Windows1252HighRange)
{
    const char16_t expected[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    for (int byte = 0x80; byte <= 0x9F; ++byte) {
        const QByteArray bytes(1, static_cast<char>(byte));
        EXPECT_EQ(platform::decodeSettingText(bytes), QString(QChar(expected[byte - 0x80])))
            << std::hex << byte;
    }
}

struct EncodeCase
{
    const char *name;
    QString text;
    bool legacyFile;
    QByteArray bytes;
};

// Text goes to a UTF-8 file as UTF-8; to a Windows-1252 file as Windows-1252 where that code
// page holds it and the bytes read back as the same text, else as UTF-8. Every row reads back.
TEST(SettingText, EncodesInTheFilesOwnEncoding)
{
    const EncodeCase rows[] = {
        {"ascii", QStringLiteral("Row"), false, "Row"},
        {"ascii to legacy", QStringLiteral("Row"), true, "Row"},
        {"empty", QString(), true, ""},
        {"accents as utf-8", QStringLiteral("\u00C9t\u00E9 \u20AC"), false,
         "\xC3\x89t\xC3\xA9 \xE2\x82\xAC"},
        {"accents to legacy", QStringLiteral("\u00C9t\u00E9 \u20AC"), true, "\xC9t\xE9 \x80"},
        {"undefined byte to legacy", QStringLiteral("\u0081"), true, "\x81"},
        {"outside 1252 stays utf-8", QStringLiteral("\u0101"), true, "\xC4\x81"},
        {"emoji stays utf-8", QString::fromUcs4(U"\U0001F600"), true, "\xF0\x9F\x98\x80"},
        {"1252 bytes that read as utf-8", QStringLiteral("\u00C3\u00A9"), true, "\xC3\x83\xC2\xA9"},
    };
    for (const EncodeCase &row : rows) {
        EXPECT_EQ(platform::encodeSettingText(row.text, row.legacyFile), row.bytes) << row.name;
        EXPECT_EQ(platform::decodeSettingText(row.bytes), row.text) << row.name;
    }
}

struct FileCase
{
    const char *name;
    QByteArray raw;
    platform::IniBytes::Encoding encoding;
    QByteArray text;
    bool legacy;
};

// A file with a UTF-16 byte-order mark is UTF-16, both byte orders, and converts back to the
// same bytes; everything else is 8-bit text as it stands.
TEST(SettingText, FileEncodings)
{
    using platform::IniBytes;
    const QByteArray le("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\xAC\x20", 20);
    const QByteArray be("\xFE\xFF\0[\0S\0]\0\n\0k\0=\0\xE9", 16);
    const FileCase rows[] = {
        {"utf-16le", le, IniBytes::Utf16LE, "\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\xE2\x82\xAC", false},
        {"utf-16be", be, IniBytes::Utf16BE, "\xEF\xBB\xBF[S]\nk=\xC3\xA9", false},
        {"utf-8", "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n", IniBytes::EightBit,
         "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n", false},
        {"windows-1252", "[S]\nk=\xE9\n", IniBytes::EightBit, "[S]\nk=\xE9\n", true},
        {"empty", "", IniBytes::EightBit, "", false},
    };
    for (const FileCase &row : rows) {
        const IniBytes file = platform::decodeIniFile(row.raw);
        EXPECT_EQ(file.encoding, row.encoding) << row.name;
        EXPECT_EQ(file.text, row.text) << row.name;
        EXPECT_EQ(file.legacy(), row.legacy) << row.name;
        EXPECT_EQ(platform::encodeIniFile(file.encoding, file.text), row.raw) << row.name;
    }
    // Half a character does not convert back; the file layer refuses to rewrite such a file.
    const QByteArray odd("\xFF\xFE[\0S\0]", 7);
    const IniBytes broken = platform::decodeIniFile(odd);
    EXPECT_NE(platform::encodeIniFile(broken.encoding, broken.text), odd);
}

struct CutCase
{
    const char *name;
    QByteArray value;
    QByteArray expected;
};

// A long value is cut at 1,023 bytes, but never inside a UTF-8 character: half a character would
// make the whole value read as Windows-1252. What matters is the value up to the character at the
// cut, not what follows it.
TEST(SettingText, LongValuesCutAtCharacterBoundaries)
{
    const QByteArray x1020(1020, 'x');
    const CutCase rows[] = {
        {"ascii", QByteArray(1500, 'x'), QByteArray(1023, 'x')},
        {"two-byte character across the cut", x1020 + "xx\xC3\xA9", x1020 + "xx"},
        {"two-byte character before the cut", x1020 + "x\xC3\xA9z", x1020 + "x\xC3\xA9"},
        {"three-byte character across the cut", x1020 + "x\xE2\x82\xAC", x1020 + "x"},
        {"three-byte character ends at the cut", x1020 + "\xE2\x82\xAC!", x1020 + "\xE2\x82\xAC"},
        {"four-byte character across the cut", x1020 + "\xF0\x9F\x98\x80", x1020},
        {"windows-1252 cut exactly", x1020 + "xx\xE9\xE9", x1020 + "xx\xE9"},
        {"windows-1252 lead-like byte at the cut", x1020 + "xx\xC3z", x1020 + "xx\xC3"},
        {"utf-8 cut although the rest is not", x1020 + "xx\xC3\xA9\xE9", x1020 + "xx"},
        {"utf-8 character but 1252 before it", x1020 + "\xE9x\xC3\xA9", x1020 + "\xE9x\xC3"},
    };
    for (const CutCase &row : rows) {
        const std::optional<QByteArray> read
            = platform::ini::findValue("[S]\nk=" + row.value + "\n", "S", "k");
        ASSERT_TRUE(read) << row.name;
        EXPECT_EQ(*read, row.expected) << row.name;
        EXPECT_LE(read->size(), platform::ini::MaxValue) << row.name;
    }
}

// The character that stands for a byte outside UTF-8 in a path's text.
QString escaped(char16_t byte)
{
    return QString(QChar(char16_t(0xDC00 + byte)));
}

struct PathCase
{
    const char *name;
    QByteArray bytes;
    QString text;
};

// A path's bytes become text and back unchanged, whatever they are: UTF-8 as its characters,
// every other byte as a lone surrogate of its own.
TEST(PathText, KeepsEveryByte)
{
    const PathCase rows[] = {
        {"empty", "", QString()},
        {"ascii", "/home/robin/.config", QStringLiteral("/home/robin/.config")},
        {"utf-8", "/B\xC3\xBCro/\xE2\x82\xAC/\xF0\x9F\x98\x80",
         QStringLiteral("/B\u00FCro/\u20AC/") + QString::fromUcs4(U"\U0001F600")},
        {"latin-1", "/caf\xE9", QStringLiteral("/caf") + escaped(0xE9)},
        {"no text at all", "\xFF\xFE", escaped(0xFF) + escaped(0xFE)},
        {"truncated utf-8", "ab\xC3", QStringLiteral("ab") + escaped(0xC3)},
        {"overlong utf-8", "\xC0\xAF", escaped(0xC0) + escaped(0xAF)},
        {"encoded surrogate", "\xED\xA0\x80", escaped(0xED) + escaped(0xA0) + escaped(0x80)},
        {"beyond unicode", "\xF4\x90\x80\x80",
         escaped(0xF4) + escaped(0x90) + escaped(0x80) + escaped(0x80)},
        {"utf-8 beside other bytes", "\xC3\xA9\xE9\xE2\x82\xAC",
         QStringLiteral("\u00E9") + escaped(0xE9) + QStringLiteral("\u20AC")},
    };
    for (const PathCase &row : rows) {
        EXPECT_EQ(platform::pathText(row.bytes), row.text) << row.name;
        EXPECT_EQ(platform::pathBytes(row.text), row.bytes) << row.name;
    }
    // Every byte value, alone and after a character of each length.
    for (int byte = 1; byte < 256; ++byte) {
        for (const QByteArray &before :
             {QByteArray(), QByteArray("\xC3\xA9"), QByteArray("\xE2\x82\xAC"),
              QByteArray("\xF0\x9F\x98\x80")}) {
            const QByteArray bytes = before + char(byte) + "x";
            EXPECT_EQ(platform::pathBytes(platform::pathText(bytes)), bytes) << byte;
        }
    }
}

// The names in a folder, as bytes.
QList<QByteArray> namesIn(const QByteArray &folder)
{
    QList<QByteArray> names;
    if (DIR *dir = ::opendir(folder.constData())) {
        while (const dirent *entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.append(entry->d_name);
        }
        ::closedir(dir);
    }
    return names;
}

// The Windows directory from $HALVANE_WINDIR, $XDG_CONFIG_HOME or $HOME reaches the kernel as
// the bytes the variable holds: the settings are read and written there, and nowhere else.
TEST(PathText, SettingsFolderNamedByAnyBytes)
{
    const char *const variables[] = {"HALVANE_WINDIR", "XDG_CONFIG_HOME", "HOME"};
    for (const char *variable : variables) {
        testsupport::TempFolder base;
        const QByteArray root = QFile::encodeName(base.path());
        const QByteArray named = root + "/caf\xE9\xFF";
        ASSERT_EQ(::mkdir(named.constData(), 0700), 0);
        QByteArray windir = named;
        if (std::strcmp(variable, "XDG_CONFIG_HOME") == 0)
            windir += "/halvane";
        else if (std::strcmp(variable, "HOME") == 0)
            windir += "/.config/halvane";
        const testsupport::EnvironmentGuard windirVariable(
            "HALVANE_WINDIR",
            std::strcmp(variable, "HALVANE_WINDIR") == 0 ? std::optional(named) : std::nullopt);
        const testsupport::EnvironmentGuard configVariable(
            "XDG_CONFIG_HOME",
            std::strcmp(variable, "XDG_CONFIG_HOME") == 0 ? std::optional(named) : std::nullopt);
        const testsupport::EnvironmentGuard homeVariable("HOME", named);

        EXPECT_EQ(platform::pathBytes(platform::windowsDirectory()), windir) << variable;
        ASSERT_TRUE(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                                 QStringLiteral("v"), QStringLiteral("Win.Ini")))
            << variable;
        EXPECT_TRUE(platform::files::isRegularFile(windir + "/Win.Ini")) << variable;
        EXPECT_EQ(platform::readProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                              QStringLiteral("def"), QStringLiteral("Win.Ini")),
                  QStringLiteral("v"))
            << variable;
        EXPECT_EQ(namesIn(root), QList<QByteArray> {"caf\xE9\xFF"}) << variable;
    }
}

// A name read from a settings file finds a folder whose name holds the same bytes or the same
// text in UTF-8; a name from a path finds its own bytes.
TEST(PathText, NamesMatchEitherSpelling)
{
    testsupport::TempFolder base;
    const QByteArray root = QFile::encodeName(base.path());
    for (const QByteArray &name :
         {QByteArray("B\xFCro"), QByteArray("Caf\xC3\xA9"), QByteArray("bad\xFF")})
        ASSERT_EQ(::mkdir((root + '/' + name).constData(), 0700), 0);
    const auto matches = [&](const QString &name) {
        return platform::files::entriesMatching(root, name, [](const QByteArray &path) {
            struct stat st;
            return ::stat(path.constData(), &st) == 0;
        });
    };
    EXPECT_EQ(matches(QStringLiteral("b\u00FCro")), QList<QByteArray> {"B\xFCro"});
    EXPECT_EQ(matches(QStringLiteral("CAF\u00C9")), QList<QByteArray> {"Caf\xC3\xA9"});
    EXPECT_EQ(matches(platform::decodeSettingText("Caf\xE9")), QList<QByteArray> {"Caf\xC3\xA9"});
    EXPECT_EQ(matches(platform::pathText("bad\xFF")), QList<QByteArray> {"bad\xFF"});
    EXPECT_EQ(matches(platform::decodeSettingText("BAD\xFF")), QList<QByteArray> {"bad\xFF"});
}

} // namespace
