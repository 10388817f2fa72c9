// Reading one entry: the file syntax on bytes, then where names lead, file names without regard
// to case, links, the system-wide defaults, file encodings and sizes.
#include "platform/settings/inisyntax.h"
#include "platform/settings/profile.h"
#include "support/files.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::folderEntries;
using testsupport::readFileBytes;
using testsupport::TempFolder;
using testsupport::TempWindowsDir;
using testsupport::writeFileBytes;

// Default handed to every read in this file. A row expecting Def asserts that no entry matched, so
// Def has to differ from every value a matching row expects.
constexpr char Def[] = "DEF";

// One row of the syntax table: the raw bytes of a file, the section and key asked for, and the
// bytes the lookup should give, or Def when nothing matches.
struct ReadCase
{
    // The lambda at the instantiation turns this into the test's name suffix, so it may hold only
    // letters, digits and underscores; PrintTo shows it too.
    const char *name;
    // A QByteArray rather than a C string so that rows can carry NUL bytes. The NUL rows pass an
    // explicit length (12, 14) because the char * constructor would stop at the first NUL.
    QByteArray file;
    const char *section;
    const char *key;
    QByteArray expected;
};

// gtest calls PrintTo when a parameter appears in a failure message. Printing the name alone keeps
// file bytes, which may hold NULs or non-UTF-8 bytes, out of the output.
void PrintTo(const ReadCase &row, std::ostream *os)
{
    *os << row.name;
}

// Empty fixture; it exists only so that TEST_P and INSTANTIATE_TEST_SUITE_P have a suite type
// whose parameter is ReadCase.
class IniReading : public ::testing::TestWithParam<ReadCase>
{
};

// Every file content reads as the rules for settings files say, for files written on Windows or
// edited by hand.
TEST_P(IniReading, GivesTheEntryOrTheDefault)
{
    const ReadCase &row = GetParam();
    // findValue works on the bytes directly, with no file involved. value_or(Def) keeps "no entry"
    // apart from "empty value": EmptyValueIsNotDefault expects "" while MissingKey expects Def.
    EXPECT_EQ(platform::ini::findValue(row.file, row.section, row.key).value_or(Def), row.expected);
}

// Used by LongValueCut: 1500 bytes is past the 1023-byte limit on values, so that row expects only
// the first 1023 'x'. ValueOfExactlyMaximum shows 1023 itself is kept whole.
const QByteArray Long1500(1500, 'x');

// Several rows share one file and ask different keys. CommentLineNeverFound and
// CommentLineIsNoEntry both read "[S]\n;k=v\n" to show that neither ";k" nor "k" matches a
// commented line.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniReading,
    ::testing::Values(
        ReadCase {"CrLfEndings", "[S]\r\nk=v\r\n", "S", "k", "v"},
        ReadCase {"LfEndings", "[S]\nk=v\n", "S", "k", "v"},
        ReadCase {"CrEndings", "[S]\rk=v\r", "S", "k", "v"},
        ReadCase {"MixedEndings", "[T]\r\na=1\r[S]\nx=1\r\nk=v\r", "S", "k", "v"},
        ReadCase {"UnterminatedLastLine", "[S]\nk=v", "S", "k", "v"},
        ReadCase {"BlanksAroundKeyAndValue", "[S]\n  k \t=  a  b \t\n", "S", "k", "a  b"},
        ReadCase {"VerticalTabIsABlank", "[S]\n\vk\v=\vv\v\n", "S", "k", "v"},
        ReadCase {"BlanksInSectionBrackets", "  [ S ]\nk=v\n", "S", "k", "v"},
        ReadCase {"TabsInSectionBrackets", "\t[\tS\t]\r\nk=v\r\n", "S", "k", "v"},
        ReadCase {"SectionAndKeyIgnoreCase", "[sEcT]\nKeY=VaL\n", "Sect", "key", "VaL"},
        ReadCase {"NonAsciiSectionIgnoresCase",
                  "[\xC3\x9C"
                  "ber]\nk=v\n",
                  "\xC3\xBC"
                  "BER",
                  "k", "v"},
        ReadCase {"NonAsciiKeyIgnoresCase", "[S]\n\xC3\x89t\xC3\xA9=v\n", "S", "\xC3\xA9T\xC3\x89",
                  "v"},
        ReadCase {"Windows1252SectionMatchesUtf8Name",
                  "[Gr\xF6\xDF"
                  "e]\nk=v\n",
                  "GR\xC3\x96\xC3\x9F"
                  "E",
                  "k", "v"},
        ReadCase {"NonAsciiNamesDifferByMoreThanCase", "[S]\n\xC3\xA9=v\n", "S", "e", Def},
        ReadCase {"DoubleQuotesRemoved", "[S]\nk=\" a b \"\n", "S", "k", " a b "},
        ReadCase {"SingleQuotesRemoved", "[S]\nk='x'\n", "S", "k", "x"},
        ReadCase {"OnlyOneQuotePairRemoved", "[S]\nk=''x''\n", "S", "k", "'x'"},
        ReadCase {"EmptyQuotes", "[S]\nk=\"\"\n", "S", "k", ""},
        ReadCase {"QuotesAfterTrimming", "[S]\nk=  \"x\"  \n", "S", "k", "x"},
        ReadCase {"MismatchedQuotesStay", "[S]\nk=\"a'\n", "S", "k", "\"a'"},
        ReadCase {"QuoteNotAtEndStays", "[S]\nk=\"x\" y\n", "S", "k", "\"x\" y"},
        ReadCase {"LoneQuoteStays", "[S]\nk=\"\n", "S", "k", "\""},
        ReadCase {"CommentLineNeverFound", "[S]\n;k=v\n", "S", ";k", Def},
        ReadCase {"CommentLineIsNoEntry", "[S]\n;k=v\n", "S", "k", Def},
        ReadCase {"IndentedComment", "[S]\n  ;k=v\n", "S", ";k", Def},
        ReadCase {"SemicolonInValueIsText", "[S]\nk=v ;x\n#h=1\n", "S", "k", "v ;x"},
        ReadCase {"HashMeansNothing", "[S]\nk=v ;x\n#h=1\n", "S", "#h", "1"},
        ReadCase {"ValueAfterFirstEquals", "[S]\nk=a=b\n", "S", "k", "a=b"},
        ReadCase {"LineWithoutEquals", "[S]\nname\n", "S", "name", Def},
        ReadCase {"SectionEndsAtFirstBracket", "[a]b]\nk=v\n[s]x=1\n", "a", "k", "v"},
        ReadCase {"RestOfHeaderLineIgnored", "[a]b]\nk=v\n[s]x=1\n", "s", "x", Def},
        ReadCase {"HeaderWithoutBracketIsNoSection", "[S\nk=v\n", "S", "k", Def},
        ReadCase {"EntriesBeforeFirstSection", "k=v\n[S]\n", "S", "k", Def},
        ReadCase {"FirstOfTwoSectionsSearched", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", "a", "1"},
        ReadCase {"SecondOfTwoSectionsIgnored", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", "b", Def},
        ReadCase {"KeyOfAnotherSection", "[S]\na=1\n[T]\nb=2\n", "S", "b", Def},
        ReadCase {"LaterSection", "[S]\na=1\n[T]\na=2\n", "T", "a", "2"},
        ReadCase {"FirstOfTwoKeysWins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        ReadCase {"EmptyValueIsNotDefault", "[S]\nk=\n", "S", "k", ""},
        ReadCase {"BlankValueIsEmpty", "[S]\nk=  \t\n", "S", "k", ""},
        ReadCase {"MissingSection", "[S]\nk=v\n", "T", "k", Def},
        ReadCase {"MissingKey", "[S]\nk=v\n", "S", "j", Def},
        ReadCase {"EmptyFile", "", "S", "k", Def},
        ReadCase {"LongValueCut", "[S]\nk=" + Long1500 + "\n", "S", "k", QByteArray(1023, 'x')},
        ReadCase {"ValueOfExactlyMaximum", "[S]\nk=" + QByteArray(1023, 'y') + "\n", "S", "k",
                  QByteArray(1023, 'y')},
        ReadCase {"ByteOrderMark", "\xEF\xBB\xBF[S]\nk=v\n", "S", "k", "v"},
        ReadCase {"NulEndsValue", QByteArray("[S]\nk=ab\0cd\n", 12), "S", "k", "ab"},
        ReadCase {"NulEndsValueBeforeTrimming", QByteArray("[S]\nk= ab \0cd\n", 14), "S", "k",
                  "ab"},
        ReadCase {"EntryAfterNulLine", QByteArray("[S]\nj=\0\nk=v\n", 12), "S", "k", "v"},
        ReadCase {"EmptySectionName", "[]\nk=v\n", "", "k", "v"},
        ReadCase {"BytesKeptAsStored", "[S]\nk=\xE9t\xE9\n", "S", "k", "\xE9t\xE9"}),
    [](const ::testing::TestParamInfo<ReadCase> &row) { return std::string(row.param.name); });

// A missing file, or a folder or a fifo in the file's place, reads like a missing file.
TEST(ProfileReadingFiles, NoReadableFileGivesTheDefault)
{
    // The first read comes before anything exists in windir, which covers the plain missing-file
    // case.
    TempWindowsDir windir;
    EXPECT_EQ(platform::readProfileString("S", "k", Def, QStringLiteral("Win.Ini")), Def);
    // A folder carrying the file's exact name must give the default, not an error or an empty
    // value.
    ASSERT_TRUE(QDir(windir.path()).mkdir(QStringLiteral("Win.Ini")));
    EXPECT_EQ(platform::readProfileString("S", "k", Def, QStringLiteral("Win.Ini")), Def);
    // Opening a fifo for reading blocks until a writer appears, so this read finishing at all and
    // giving Def shows that a fifo is refused rather than waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(windir.filePath("Fifo.Ini")).constData(), 0600), 0);
    EXPECT_EQ(platform::readProfileString("S", "k", Def, QStringLiteral("Fifo.Ini")), Def);
    // A full path whose parent folders do not exist reads as missing as well.
    EXPECT_EQ(platform::readProfileString("S", "k", Def, windir.filePath("no/such/Dv.Lng")), Def);
}

// Every read asks the file afresh: a change between two reads shows in the second.
TEST(ProfileReadingFiles, EveryReadSeesTheFileAsItIsNow)
{
    TempWindowsDir windir;
    ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), "[S]\nk=1\n"));
    EXPECT_EQ(platform::readProfileString("S", "k", Def, QStringLiteral("Win.Ini")), "1");
    // The new value is longer (1 becomes 22), so content or a size kept from the first read would
    // show up as a wrong second result.
    ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), "[S]\nk=22\n"));
    EXPECT_EQ(platform::readProfileString("S", "k", Def, QStringLiteral("Win.Ini")), "22");
}

// A full path names that file, wherever the Windows directory is.
TEST(ProfileReadingFiles, FullPathNamesThatFile)
{
    // Both folders hold a file with the same name and different values, so the value that comes
    // back shows which file was read.
    TempWindowsDir windir;
    TempFolder program;
    ASSERT_TRUE(writeFileBytes(windir.filePath("Qx.Lng"), "[eng]\nk=windows\n"));
    ASSERT_TRUE(writeFileBytes(program.filePath("Qx.Lng"), "[eng]\nk=program\n"));
    EXPECT_EQ(platform::readProfileString("eng", "k", Def, program.filePath("Qx.Lng")), "program");
    EXPECT_EQ(platform::readProfileString("eng", "k", Def, QStringLiteral("Qx.Lng")), "windows");
}

// Sets or clears environment variables for one test and puts them back afterwards.
class ScopedEnvironment
{
public:
    // Records the variable's previous state, then changes it; a nullopt value unsets the variable
    // rather than setting it to empty.
    void set(const char *name, const std::optional<QByteArray> &value)
    {
        // Records whether the variable existed, not only its value, so a variable that was unset
        // is unset again rather than left as an empty string.
        m_saved.append({name,
                        qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                        : std::nullopt});
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnvironment()
    {
        // Restores in reverse order. If one variable is set twice, its oldest saved state is
        // applied last and wins, so the state from before the first set comes back.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }

private:
    // The name pointer is stored, not copied; every caller here passes a string literal, which
    // outlives the object.
    QList<std::pair<const char *, std::optional<QByteArray>>> m_saved;
};

// For windir and xdgConfig, nullopt means unset and an empty array means set but empty; the rows
// treat these as separate cases. HOME is always set.
struct WindirCase
{
    const char *name;
    std::optional<QByteArray> windir;
    std::optional<QByteArray> xdgConfig;
    QByteArray home;
    QString expected;
};

// Bare names lead to $HALVANE_WINDIR when set and not empty, else to the user's configuration
// folder, so that both programs reach the same files.
TEST(ProfileLocation, WindowsDirectoryFollowsTheEnvironment)
{
    // Trace "empty windir, xdg": HALVANE_WINDIR is "" so it is passed over, and XDG_CONFIG_HOME
    // gives "/cfg" + "/halvane". In "both relative" both variables are skipped, giving HOME +
    // "/.config/halvane".
    const WindirCase rows[] = {
        {"windir", "/srv/win", "/cfg", "/home/u", "/srv/win"},
        {"windir without xdg", "/srv/win", std::nullopt, "/home/u", "/srv/win"},
        {"empty windir, xdg", "", "/cfg", "/home/u", "/cfg/halvane"},
        {"no windir, xdg", std::nullopt, "/cfg", "/home/u", "/cfg/halvane"},
        {"empty xdg, home", std::nullopt, "", "/home/u", "/home/u/.config/halvane"},
        {"nothing but home", std::nullopt, std::nullopt, "/home/u", "/home/u/.config/halvane"},
        // Relative folders would lead programs started in different folders to different files.
        {"relative windir ignored", "win", "/cfg", "/home/u", "/cfg/halvane"},
        {"relative xdg ignored", std::nullopt, "cfg", "/home/u", "/home/u/.config/halvane"},
        {"both relative", "./win", "cfg", "/home/u", "/home/u/.config/halvane"},
    };
    for (const WindirCase &row : rows) {
        // Declared inside the loop, so its destructor restores all three variables before the next
        // row sets them.
        ScopedEnvironment env;
        env.set("HALVANE_WINDIR", row.windir);
        env.set("XDG_CONFIG_HOME", row.xdgConfig);
        env.set("HOME", row.home);
        // Nothing between rows resets any cached value, so these checks need windowsDirectory to
        // follow the environment on each call.
        EXPECT_EQ(platform::windowsDirectory(), row.expected) << row.name;
        // The folders named here do not exist; a bare name with nothing to match in the folder
        // still resolves to the directory plus "/Win.Ini".
        EXPECT_EQ(platform::resolveProfilePath(QStringLiteral("Win.Ini")),
                  row.expected + QStringLiteral("/Win.Ini"))
            << row.name;
    }
}

struct CaseCase
{
    const char *name;
    QStringList files; // what the folder holds; a name ending in "/" is a folder
    QString asked;
    QString expected;
};

// File names match without regard to letter case: the exact spelling first, then the first
// match in byte order; a folder is never the file; no match keeps the spelling asked for.
TEST(ProfileLocation, FileNamesIgnoreLetterCase)
{
    // Trace "first in byte order": uppercase ASCII sorts before lowercase, so "WIN.ini" <
    // "wIN.INI" < "win.ini" and WIN.ini is chosen. In "only a folder" nothing qualifies, so the
    // asked spelling is kept and the read gives Def.
    const CaseCase rows[] = {
        {"exact", {"Win.Ini"}, "Win.Ini", "Win.Ini"},
        {"other case", {"WIN.INI"}, "Win.Ini", "WIN.INI"},
        {"exact wins", {"WIN.INI", "Win.Ini", "win.ini"}, "Win.Ini", "Win.Ini"},
        {"first in byte order", {"win.ini", "WIN.ini", "wIN.INI"}, "Win.Ini", "WIN.ini"},
        {"folder of exact name skipped", {"Win.Ini/", "win.ini"}, "Win.Ini", "win.ini"},
        {"only a folder", {"win.ini/"}, "Win.Ini", "Win.Ini"},
        {"no match", {"Win.Ini.bak", "Win.In"}, "Win.Ini", "Win.Ini"},
        {"non-ascii", {"\u00C9T\u00C9.ini"}, "\u00E9t\u00E9.INI", "\u00C9T\u00C9.ini"},
    };
    for (const CaseCase &row : rows) {
        TempWindowsDir windir;
        for (const QString &file : row.files) {
            // chopped(1) strips the trailing '/' that marks a folder. Each file holds its own name
            // as the value of k, so a read shows which case variant was opened.
            const bool made = file.endsWith(QLatin1Char('/'))
                ? QDir(windir.path()).mkdir(file.chopped(1))
                : writeFileBytes(windir.filePath(file), "[S]\nk=" + file.toUtf8() + "\n");
            ASSERT_TRUE(made) << qPrintable(file);
        }
        EXPECT_EQ(platform::resolveProfilePath(row.asked), windir.filePath(row.expected))
            << row.name;
        // A full path whose last part differs in case resolves the same way, within that path's
        // folder.
        EXPECT_EQ(platform::resolveProfilePath(windir.filePath(row.asked)),
                  windir.filePath(row.expected))
            << row.name;
        // Where the expected name is a folder or does not exist, the read must give Def; otherwise
        // it gives the chosen file's own name.
        const QByteArray expectedValue = QFileInfo(windir.filePath(row.expected)).isFile()
            ? row.expected.toUtf8()
            : QByteArray(Def);
        EXPECT_EQ(platform::readProfileString("S", "k", Def, row.asked), expectedValue) << row.name;
    }
}

// A symbolic link to a file is that file; a link to a folder is not.
TEST(ProfileLocation, LinksCountAsTheFileTheyLeadTo)
{
    TempWindowsDir windir;
    ASSERT_TRUE(writeFileBytes(windir.filePath("real.ini"), "[S]\nk=linked\n"));
    // The link's name differs in case from the one asked for: name matching finds the link, and
    // the read follows it to real.ini.
    ASSERT_TRUE(QFile::link(windir.filePath("real.ini"), windir.filePath("WIN.INI")));
    EXPECT_EQ(platform::readProfileString("S", "k", Def, QStringLiteral("Win.Ini")), "linked");
    ASSERT_TRUE(QDir(windir.path()).mkdir(QStringLiteral("sub")));
    // HALVANE.INI leads to a folder, so resolution passes over it as it would a folder and keeps
    // the asked spelling.
    ASSERT_TRUE(QFile::link(windir.filePath("sub"), windir.filePath("HALVANE.INI")));
    EXPECT_EQ(platform::resolveProfilePath(QStringLiteral("Halvane.Ini")),
              windir.filePath("Halvane.Ini"));
}

struct CascadeCase
{
    const char *name;
    std::optional<QByteArray> user; // the user's Win.Ini; nothing: no file
    // A nullopt entry still gets its halvane folder but no Win.Ini in it, so what is tested is a
    // missing file, not a missing folder.
    QList<std::optional<QByteArray>> system; // Win.Ini in each XDG_CONFIG_DIRS folder, in order
    const char *section;
    QString expected;
};

// A bare name reads the user's file first, then each system folder in order: the first file
// that has the key gives its value, even an empty one.
TEST(ProfileCascade, UserFileOverSystemDefaults)
{
    // Trace "later system folder fills in": the first folder has no file, the second has one
    // without a Dovrane section, and the third gives "third".
    const CascadeCase rows[] = {
        {"only in the system file", std::nullopt, {"[Dovrane]\nLanguage=eng\n"}, "Dovrane", "eng"},
        {"user file without the key",
         "[Quixbar]\nRow=5\n",
         {"[Dovrane]\nLanguage=eng\n"},
         "Dovrane",
         "eng"},
        {"in both, the user wins",
         "[Dovrane]\nLanguage=deu\n",
         {"[Dovrane]\nLanguage=eng\n"},
         "Dovrane",
         "deu"},
        {"empty in the user file wins",
         "[Dovrane]\nLanguage=\n",
         {"[Dovrane]\nLanguage=eng\n"},
         "Dovrane",
         ""},
        {"section of other case", std::nullopt, {"[DOVRANE]\nlanguage=fra\n"}, "dovrane", "fra"},
        {"first system folder wins",
         std::nullopt,
         {"[Dovrane]\nLanguage=first\n", "[Dovrane]\nLanguage=second\n"},
         "Dovrane",
         "first"},
        {"later system folder fills in",
         std::nullopt,
         {std::nullopt, "[Other]\nx=1\n", "[Dovrane]\nLanguage=third\n"},
         "Dovrane",
         "third"},
        {"nowhere", "[Quixbar]\n", {"[Quixbar]\n"}, "Dovrane", Def},
    };
    for (const CascadeCase &row : rows) {
        TempFolder home;
        ScopedEnvironment env;
        env.set("HALVANE_WINDIR", std::nullopt);
        // Points the user's configuration inside the temporary home; the user file at
        // config/halvane/Win.Ini exists only for rows that supply one.
        env.set("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
        QStringList dirs;
        for (qsizetype i = 0; i < row.system.size(); ++i) {
            const QString dir = home.filePath(QStringLiteral("xdg%1").arg(i));
            dirs.append(dir);
            ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/halvane")));
            if (row.system[i]) {
                ASSERT_TRUE(
                    writeFileBytes(dir + QStringLiteral("/halvane/Win.Ini"), *row.system[i]));
            }
        }
        // A relative entry is ignored, as the XDG rules say.
        env.set("XDG_CONFIG_DIRS", "relative:" + QFile::encodeName(dirs.join(QLatin1Char(':'))));
        if (row.user) {
            ASSERT_TRUE(QDir().mkpath(home.filePath("config/halvane")));
            ASSERT_TRUE(writeFileBytes(home.filePath("config/halvane/Win.Ini"), *row.user));
        }
        EXPECT_EQ(platform::readProfileString(QString::fromUtf8(row.section),
                                              QStringLiteral("Language"), QString::fromUtf8(Def),
                                              QStringLiteral("Win.Ini")),
                  row.expected)
            << row.name;
        // A full path is that file alone.
        EXPECT_EQ(platform::readProfileString(QStringLiteral("Dovrane"), QStringLiteral("Language"),
                                              QString::fromUtf8(Def),
                                              home.filePath("config/halvane/Win.Ini")),
                  row.user && row.user->contains("Language=") ? row.expected
                                                              : QString::fromUtf8(Def))
            << row.name;
    }
}

// A chosen Windows directory is the only place looked at, and writes go to the user's file only.
TEST(ProfileCascade, WindowsDirectoryAloneAndWritesToTheUser)
{
    TempFolder system;
    ASSERT_TRUE(QDir().mkpath(system.filePath("halvane")));
    ASSERT_TRUE(writeFileBytes(system.filePath("halvane/Win.Ini"), "[Dovrane]\nLanguage=eng\n"));
    ScopedEnvironment env;
    // The only system folder holds Language=eng; both later reads depend on this one entry.
    env.set("XDG_CONFIG_DIRS", QFile::encodeName(system.path()));
    {
        TempWindowsDir windir;
        // A chosen Windows directory is in force inside this block, so the default "none" comes
        // back although the system folder has the key.
        EXPECT_EQ(platform::readProfileString(QStringLiteral("Dovrane"), QStringLiteral("Language"),
                                              QStringLiteral("none"), QStringLiteral("Win.Ini")),
                  QStringLiteral("none"));
    }
    TempFolder home;
    // Unset so that bare names go to XDG_CONFIG_HOME again; env restores the earlier value at the
    // end of the test.
    env.set("HALVANE_WINDIR", std::nullopt);
    env.set("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    // Nothing creates home/halvane beforehand, so this write has to create the folder as well as
    // the file.
    ASSERT_TRUE(platform::writeProfileString(QStringLiteral("Dovrane"), QStringLiteral("BWDpi"),
                                             QStringLiteral("300"), QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(home.filePath("halvane/Win.Ini")), "[Dovrane]\nBWDpi=300\n");
    EXPECT_EQ(readFileBytes(system.filePath("halvane/Win.Ini")), "[Dovrane]\nLanguage=eng\n");
    // The user file now exists but lacks Language, so the read passes on to the system file and
    // finds "eng".
    EXPECT_EQ(platform::readProfileString(QStringLiteral("Dovrane"), QStringLiteral("Language"),
                                          QString(), QStringLiteral("Win.Ini")),
              QStringLiteral("eng"));
}

struct EncodedFileCase
{
    const char *name;
    QByteArray file;
    QString expected;
};

// Files read in their own encoding: UTF-16 of both byte orders, UTF-8 and Windows-1252.
TEST(ProfileReadingFiles, EncodingsOfTheFile)
{
    // The UTF-16 rows carry explicit lengths because they hold NUL bytes, and the utf-16be row
    // also lacks a final newline. The last two rows have no byte-order mark, so the reader has to
    // tell UTF-8 from Windows-1252 by the bytes alone.
    const EncodedFileCase rows[] = {
        {"utf-16le", QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\xAC\x20\r\0\n\0", 24),
         QStringLiteral("\u00E9\u20AC")},
        {"utf-16be", QByteArray("\xFE\xFF\0[\0S\0]\0\n\0k\0=\0\xE9", 16), QStringLiteral("\u00E9")},
        {"utf-8", "[S]\nk=\xC3\xA9\xE2\x82\xAC\n", QStringLiteral("\u00E9\u20AC")},
        {"windows-1252", "[S]\nk=\xE9\x80\n", QStringLiteral("\u00E9\u20AC")},
    };
    for (const EncodedFileCase &row : rows) {
        TempWindowsDir windir;
        ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), row.file));
        EXPECT_EQ(platform::readProfileString(QStringLiteral("S"), QStringLiteral("k"), QString(),
                                              QStringLiteral("Win.Ini")),
                  row.expected)
            << row.name;
    }
}

// A file beyond the size cap, here a sparse one of 1 TiB, reads as empty without the program
// holding it, and a write to it fails and leaves it as it was.
TEST(ProfileReadingFiles, HugeFileReadsAsEmpty)
{
    TempWindowsDir windir;
    const QString path = windir.filePath("Win.Ini");
    ASSERT_TRUE(writeFileBytes(path, "[Quixbar]\nRow=5\n"));
    // truncate lengthens the file to 2^40 bytes without writing them; the added range reads as
    // zero bytes and needs no disk space on file systems that allow sparse files.
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), off_t(1) << 40), 0);
    EXPECT_EQ(platform::readProfileString(QStringLiteral("Quixbar"), QStringLiteral("Row"),
                                          QStringLiteral("0"), QStringLiteral("Win.Ini")),
              QStringLiteral("0"));
    // The write must fail without loading the file; its size and the folder's entries are then
    // checked unchanged.
    EXPECT_FALSE(platform::writeProfileString(QStringLiteral("Quixbar"), QStringLiteral("Row"),
                                              QStringLiteral("7"), QStringLiteral("Win.Ini")));
    EXPECT_EQ(QFileInfo(path).size(), qint64(1) << 40);
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
    // Just under the cap still reads.
    QByteArray big = "[Quixbar]\nRow=5\n";
    // Pads with ';' to exactly MaxProfileFileSize bytes, making the rest one unterminated comment
    // line. This file still reads Row=5; the one-byte-longer file below reads as empty, so the
    // limit is inclusive.
    big.append(platform::MaxProfileFileSize - big.size(), ';');
    ASSERT_TRUE(writeFileBytes(path, big));
    EXPECT_EQ(platform::readProfileString(QStringLiteral("Quixbar"), QStringLiteral("Row"),
                                          QStringLiteral("0"), QStringLiteral("Win.Ini")),
              QStringLiteral("5"));
    ASSERT_TRUE(writeFileBytes(path, big + ";"));
    EXPECT_EQ(platform::readProfileString(QStringLiteral("Quixbar"), QStringLiteral("Row"),
                                          QStringLiteral("0"), QStringLiteral("Win.Ini")),
              QStringLiteral("0"));
}

} // namespace
