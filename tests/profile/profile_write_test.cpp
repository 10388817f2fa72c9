// Writing one entry: the one line that changes and the bytes that stay (on bytes), then files:
// writes that must fail without touching the file, links, permissions, encodings, leftovers.
#include "platform/settings/inisyntax.h"
#include "platform/settings/profile.h"
#include "support/files.h"
#include "support/printers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>

#include <cstring>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::folderEntries;
using testsupport::readFileBytes;
using testsupport::ReadOnlyGuard;
using testsupport::TempFolder;
using testsupport::TempWindowsDir;
using testsupport::writeFileBytes;

struct WriteCase
{
    const char *name;
    std::optional<QByteArray> before; // nothing: no file
    const char *section;
    const char *key;
    const char *value;
    QByteArray after;
};

void PrintTo(const WriteCase &row, std::ostream *os)
{
    *os << row.name;
}

class IniWriting : public ::testing::TestWithParam<WriteCase>
{
};

// A write changes exactly one line, or adds one entry or one section, and keeps every other
// byte; the entry then reads back as written.
TEST_P(IniWriting, ChangesOneLineAndKeepsEveryOtherByte)
{
    const WriteCase &row = GetParam();
    ASSERT_TRUE(platform::ini::canStore(row.section, row.key, row.value));
    const QByteArray after = platform::ini::withEntry(row.before.value_or(QByteArray()),
                                                      row.section, row.key, row.value);
    EXPECT_EQ(after, row.after);
    EXPECT_EQ(platform::ini::findValue(after, row.section, row.key),
              platform::ini::findValue(QByteArray("[S]\nk=") + row.value, "S", "k"));
}

// The same through the file layer: the file holds exactly those bytes, and nothing but the file
// is left in the folder.
TEST_P(IniWriting, FileHoldsTheBytesAndNothingElseIsLeft)
{
    const WriteCase &row = GetParam();
    TempWindowsDir windir;
    if (row.before) {
        ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), *row.before));
    }
    ASSERT_TRUE(
        platform::writeProfileString(QString::fromUtf8(row.section), QString::fromUtf8(row.key),
                                     QString::fromUtf8(row.value), QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), row.after);
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
}

const QByteArray Bom = "\xEF\xBB\xBF";
const QByteArray Busy = "; settings of several programs\r\n"
                        "stray=before any section\r\n"
                        "\r\n"
                        "[Other]\r\n"
                        "Row=1\r\n"
                        "just a line\r\n"
                        "[Quixbar]\r\n"
                        "  ; position\r\n"
                        "  Row = 5  \r\n"
                        "Col=25\r\n"
                        "\r\n"
                        "[Tail]\r\n"
                        "x=\"quoted\"";

INSTANTIATE_TEST_SUITE_P(
    Rules, IniWriting,
    ::testing::Values(
        WriteCase {"ReplaceKeepsSpelling", "[quixbar]\naxis=H\n", "Quixbar", "Axis", "V",
                   "[quixbar]\naxis=V\n"},
        WriteCase {"ReplaceKeepsWhatPrecedesTheValue", "[S]\n  k = old  \n", "S", "k", "new",
                   "[S]\n  k =new\n"},
        WriteCase {"ReplaceUnterminatedLastLine", "[S]\nk=1", "S", "k", "2", "[S]\nk=2"},
        WriteCase {"ReplaceNonAsciiKeyOfOtherCase", "[S]\n\xC3\x89T\xC3\x89=1\n", "S",
                   "\xC3\xA9t\xC3\xA9", "2", "[S]\n\xC3\x89T\xC3\x89=2\n"},
        WriteCase {"Windows1252SectionOfUtf8Name",
                   "[Gr\xF6\xDF"
                   "e]\nk=1\n",
                   "GR\xC3\x96\xC3\x9F"
                   "E",
                   "k", "2",
                   "[Gr\xF6\xDF"
                   "e]\nk=2\n"},
        WriteCase {"NewKeyAfterLastEntry", "[S]\na=1\n;note\n\n[T]\nb=2\n", "S", "c", "3",
                   "[S]\na=1\nc=3\n;note\n\n[T]\nb=2\n"},
        WriteCase {"NewKeyInSectionWithoutEntries", "[S]\n;note\n[T]\n", "S", "k", "v",
                   "[S]\nk=v\n;note\n[T]\n"},
        WriteCase {"NewKeyAfterUnterminatedEntry", "[S]\na=1", "S", "b", "2", "[S]\na=1\nb=2\n"},
        WriteCase {"NewKeyAfterUnterminatedHeader", "[S]", "S", "k", "v", "[S]\nk=v\n"},
        WriteCase {"NewKeyLeavesLinesWithoutEquals", "[S]\na=1\nname\n", "S", "b", "2",
                   "[S]\na=1\nb=2\nname\n"},
        WriteCase {"NewSectionAtEnd", "[S]\na=1\n", "T", "b", "2", "[S]\na=1\n[T]\nb=2\n"},
        WriteCase {"NewSectionEndsUnterminatedLine", "[S]\na=1", "T", "b", "2",
                   "[S]\na=1\n[T]\nb=2\n"},
        WriteCase {"NewSectionAfterBlankLines", "[S]\na=1\n\n", "T", "b", "2",
                   "[S]\na=1\n\n[T]\nb=2\n"},
        WriteCase {"NewFile", std::nullopt, "S", "k", "v", "[S]\nk=v\n"},
        WriteCase {"EmptyFile", "", "S", "k", "v", "[S]\nk=v\n"},
        WriteCase {"EmptyValueKeepsEntry", "[S]\nk=v\n", "S", "k", "", "[S]\nk=\n"},
        WriteCase {"FirstDuplicateKeyReplaced", "[S]\nk=1\nk=2\n", "S", "k", "9",
                   "[S]\nk=9\nk=2\n"},
        WriteCase {"FirstDuplicateSectionUsed", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", "b", "3",
                   "[S]\na=1\nb=3\n[T]\n[S]\nb=2\n"},
        WriteCase {"BusyFileReplace", Busy, "QUIXBAR", "row", "7",
                   QByteArray(Busy).replace("  Row = 5  ", "  Row =7")},
        WriteCase {"BusyFileNewKey", Busy, "Quixbar", "Axis", "H",
                   QByteArray(Busy).replace("Col=25\r\n", "Col=25\r\nAxis=H\r\n")},
        WriteCase {"BusyFileNewSection", Busy, "Dovrane", "BWDpi", "200",
                   Busy + "\r\n[Dovrane]\r\nBWDpi=200\r\n"},
        WriteCase {"CrLfStaysCrLf", "[S]\r\na=1\r\n", "S", "b", "2", "[S]\r\na=1\r\nb=2\r\n"},
        WriteCase {"CrStaysCr", "[S]\ra=1\r", "S", "b", "2", "[S]\ra=1\rb=2\r"},
        WriteCase {"CrLfReplaceKeepsEnding", "[S]\r\nk=1\r\nj=2\r\n", "S", "k", "22",
                   "[S]\r\nk=22\r\nj=2\r\n"},
        WriteCase {"CrLfNewSection", "[S]\r\na=1", "T", "b", "2", "[S]\r\na=1\r\n[T]\r\nb=2\r\n"},
        WriteCase {"ByteOrderMarkStays", Bom + "[S]\n", "S", "k", "v", Bom + "[S]\nk=v\n"},
        WriteCase {"ByteOrderMarkAlone", Bom, "S", "k", "v", Bom + "[S]\nk=v\n"},
        WriteCase {"ValueAsGiven", "[S]\n", "S", "k", "  x", "[S]\nk=  x\n"},
        WriteCase {"ValueWithQuotesAndEquals", "[S]\n", "S", "k", "\"a=b\" ;c",
                   "[S]\nk=\"a=b\" ;c\n"},
        WriteCase {"NulInOtherLinesKept", QByteArray("[S]\nj=\0\nk=1\n", 12), "S", "k", "2",
                   QByteArray("[S]\nj=\0\nk=2\n", 12)}),
    [](const ::testing::TestParamInfo<WriteCase> &row) { return std::string(row.param.name); });

// Each write of a series reads what the previous ones left, and the reader sees every value.
TEST(ProfileWritingSeries, ReadsBackWhatWasWritten)
{
    TempWindowsDir windir;
    ASSERT_TRUE(platform::writeProfileString("Quixbar", "Row", "10", QStringLiteral("Win.Ini")));
    ASSERT_TRUE(platform::writeProfileString("Quixbar", "Col", "-3", QStringLiteral("Win.Ini")));
    ASSERT_TRUE(platform::writeProfileString("quixbar", "AXIS", "V", QStringLiteral("Win.Ini")));
    ASSERT_TRUE(platform::writeProfileString("Quixbar", "Axis", "H", QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), "[Quixbar]\nRow=10\nCol=-3\nAXIS=H\n");
    EXPECT_EQ(platform::readProfileString("QUIXBAR", "col", "", QStringLiteral("Win.Ini")), "-3");
}

// A bare name creates the Windows directory it needs, however deep.
TEST(ProfileWritingSeries, CreatesTheWindowsDirectory)
{
    TempFolder base;
    const QString windir = base.filePath("a/b/halvane");
    const QByteArray saved = qgetenv("HALVANE_WINDIR");
    qputenv("HALVANE_WINDIR", QFile::encodeName(windir));
    const bool written = platform::writeProfileString("S", "k", "v", QStringLiteral("Win.Ini"));
    qputenv("HALVANE_WINDIR", saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(readFileBytes(windir + QStringLiteral("/Win.Ini")), "[S]\nk=v\n");
}

// A file of another letter case is the file written; none of a second spelling appears. A new
// file is spelt as asked.
TEST(ProfileWritingSeries, WritesTheFileOfAnyLetterCase)
{
    TempWindowsDir windir;
    ASSERT_TRUE(writeFileBytes(windir.filePath("WIN.INI"), "[S]\nk=1\n"));
    ASSERT_TRUE(platform::writeProfileString("S", "k", "2", QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("WIN.INI")), "[S]\nk=2\n");
    ASSERT_TRUE(platform::writeProfileString("S", "k", "3", QStringLiteral("halvane.ini")));
    EXPECT_EQ(folderEntries(windir.path()),
              (QStringList {QStringLiteral("WIN.INI"), QStringLiteral("halvane.ini")}));
}

struct BadArguments
{
    const char *name;
    QByteArray section;
    QByteArray key;
    QByteArray value;
};

// Names or values that would break the file's lines or structure make the write fail and leave
// the file as it was.
TEST(ProfileWritingFailures, ArgumentsThatWouldBreakTheFile)
{
    const BadArguments rows[] = {
        {"LF in value", "S", "k", "a\n[T]"},
        {"CR in value", "S", "k", "a\rb"},
        {"NUL in value", "S", "k", QByteArray("a\0b", 3)},
        {"LF in key", "S", "k\nj", "v"},
        {"CR in section", "S\r", "k", "v"},
        {"NUL in section", QByteArray("S\0", 2), "k", "v"},
        {"bracket in section", "S]x", "k", "v"},
        {"equals in key", "S", "k=j", "v"},
        {"key read as comment", "S", ";k", "v"},
        {"key read as section", "S", " [k", "v"},
    };
    for (const BadArguments &row : rows) {
        TempWindowsDir windir;
        const QByteArray before = "[S]\nk=old\n";
        ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), before));
        EXPECT_FALSE(platform::writeProfileString(row.section, row.key, row.value,
                                                  QStringLiteral("Win.Ini")))
            << row.name;
        EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), before) << row.name;
        EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")})
            << row.name;
    }
}

// A read-only file fails the write, for root as well, and stays byte for byte.
TEST(ProfileWritingFailures, ReadOnlyFile)
{
    TempWindowsDir windir;
    const QByteArray before = "[Quixbar]\r\nRow=1\r\n";
    ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), before));
    ReadOnlyGuard guard(windir.filePath("Win.Ini"));
    HALVANE_REQUIRE_READ_ONLY(guard);
    EXPECT_FALSE(platform::writeProfileString("Quixbar", "Row", "2", QStringLiteral("Win.Ini")));
    EXPECT_FALSE(platform::writeProfileString("Quixbar", "Col", "2", QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), before);
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
}

// Where the folder takes no new file but the file may be written, the file is changed in place.
TEST(ProfileWritingFailures, ReadOnlyFolderWithWritableFile)
{
    TempWindowsDir windir;
    ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), "[S]\nk=1\n"));
    ASSERT_TRUE(::chmod(QFile::encodeName(windir.filePath("Win.Ini")).constData(), 0640) == 0);
    ReadOnlyGuard guard(windir.path());
    HALVANE_REQUIRE_READ_ONLY(guard);
    ASSERT_TRUE(
        platform::writeProfileString("S", "k", "a much longer value", QStringLiteral("Win.Ini")));
    ASSERT_TRUE(platform::writeProfileString("S", "j", "2", QStringLiteral("Win.Ini")));
    ASSERT_TRUE(platform::writeProfileString("S", "k", "3", QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), "[S]\nk=3\nj=2\n");
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(windir.filePath("Win.Ini")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // A new file cannot be made there.
    EXPECT_FALSE(platform::writeProfileString("S", "k", "v", QStringLiteral("Halvane.Ini")));
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
}

// A read-only file in a read-only folder fails too, and stays.
TEST(ProfileWritingFailures, ReadOnlyFileInReadOnlyFolder)
{
    TempWindowsDir windir;
    const QByteArray before = "[S]\nk=1\n";
    ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), before));
    ReadOnlyGuard fileGuard(windir.filePath("Win.Ini"));
    ReadOnlyGuard folderGuard(windir.path());
    HALVANE_REQUIRE_READ_ONLY(fileGuard);
    HALVANE_REQUIRE_READ_ONLY(folderGuard);
    EXPECT_FALSE(platform::writeProfileString("S", "k", "2", QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), before);
}

// The folder of a full path is the caller's: a missing one fails the write and is not created.
TEST(ProfileWritingFailures, MissingFolderOfFullPath)
{
    TempFolder base;
    const QString path = base.filePath("Dv/Dv.Lng");
    EXPECT_FALSE(platform::writeProfileString("eng", "DefaultSize", "2", path));
    EXPECT_TRUE(folderEntries(base.path()).isEmpty());
}

// A folder in the file's place fails the write and stays a folder, with what it holds.
TEST(ProfileWritingFailures, FolderInTheFilesPlace)
{
    TempWindowsDir windir;
    ASSERT_TRUE(QDir(windir.path()).mkpath(QStringLiteral("Win.Ini/inner")));
    EXPECT_FALSE(platform::writeProfileString("S", "k", "v", QStringLiteral("Win.Ini")));
    EXPECT_FALSE(platform::writeProfileString("S", "k", "v", windir.filePath("Win.Ini")));
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
    EXPECT_EQ(folderEntries(windir.filePath("Win.Ini")), QStringList {QStringLiteral("inner")});
}

// A file reached through a symbolic link is changed at its target; the link stays a link and the
// target keeps its permissions and owner.
TEST(ProfileWritingLinks, WritesThroughTheLinkToItsTarget)
{
    TempWindowsDir windir;
    TempFolder elsewhere;
    const QString target = elsewhere.filePath("target.ini");
    ASSERT_TRUE(writeFileBytes(target, "[S]\na=1\n"));
    const QByteArray targetPath = QFile::encodeName(target);
    ASSERT_EQ(::chmod(targetPath.constData(), 0640), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(targetPath.constData(), 65534, 65534), 0);
    }
    ASSERT_EQ(::symlink(targetPath.constData(),
                        QFile::encodeName(windir.filePath("Win.Ini")).constData()),
              0);

    ASSERT_TRUE(platform::writeProfileString("S", "k", "v", QStringLiteral("Win.Ini")));

    EXPECT_EQ(readFileBytes(target), "[S]\na=1\nk=v\n");
    EXPECT_EQ(QFileInfo(windir.filePath("Win.Ini")).symLinkTarget(), target);
    struct stat st;
    ASSERT_EQ(::stat(targetPath.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(folderEntries(elsewhere.path()), QStringList {QStringLiteral("target.ini")});
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
}

// A relative link, and a chain of links, lead to the same target; a dangling link creates it.
TEST(ProfileWritingLinks, RelativeChainedAndDanglingLinks)
{
    TempWindowsDir windir;
    ASSERT_TRUE(QDir(windir.path()).mkdir(QStringLiteral("real")));
    ASSERT_EQ(
        ::symlink("real/settings.ini", QFile::encodeName(windir.filePath("middle")).constData()),
        0);
    ASSERT_EQ(::symlink("middle", QFile::encodeName(windir.filePath("Win.Ini")).constData()), 0);

    ASSERT_TRUE(platform::writeProfileString("S", "k", "1", QStringLiteral("Win.Ini")));
    ASSERT_TRUE(platform::writeProfileString("S", "j", "2", QStringLiteral("Win.Ini")));

    EXPECT_EQ(readFileBytes(windir.filePath("real/settings.ini")), "[S]\nk=1\nj=2\n");
    EXPECT_TRUE(QFileInfo(windir.filePath("Win.Ini")).isSymLink());
    EXPECT_TRUE(QFileInfo(windir.filePath("middle")).isSymLink());
    EXPECT_EQ(platform::readProfileString("S", "j", "", QStringLiteral("Win.Ini")), "2");
}

// A file that is replaced keeps its permissions, also unusual ones.
TEST(ProfileWritingLinks, PermissionsStay)
{
    for (const mode_t mode : {0600u, 0644u, 0664u, 0606u}) {
        TempWindowsDir windir;
        const QByteArray path = QFile::encodeName(windir.filePath("Win.Ini"));
        ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), "[S]\n"));
        ASSERT_EQ(::chmod(path.constData(), mode), 0);
        ASSERT_TRUE(platform::writeProfileString("S", "k", "v", QStringLiteral("Win.Ini")));
        struct stat st;
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
}

} // namespace

namespace {

struct stat statOf(const QString &path)
{
    struct stat st = {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << qPrintable(path);
    return st;
}

// A leftover of a killed writer (our own temporary-file pattern) goes with the next write; what
// others put at such names, or at the fixed name earlier versions used, never blocks a write and
// is never written through.
TEST(ProfileWritingLeftovers, LeftoversNeverBlockAWrite)
{
    TempWindowsDir windir;
    TempFolder elsewhere;
    ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), "[S]\nk=1\n"));
    ASSERT_TRUE(writeFileBytes(elsewhere.filePath("victim"), "keep"));
    ASSERT_TRUE(writeFileBytes(windir.filePath(".Win.Ini.aB3dE9~"), "[S]\nk=half"));
    ASSERT_TRUE(QDir(windir.path()).mkdir(QStringLiteral(".Win.Ini.new~")));
    ASSERT_TRUE(QFile::link(elsewhere.filePath("victim"), windir.filePath(".Win.Ini.Zz9Yy8~")));
    ASSERT_TRUE(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                             QStringLiteral("2"), QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), "[S]\nk=2\n");
    EXPECT_EQ(readFileBytes(elsewhere.filePath("victim")), "keep");
    EXPECT_EQ(folderEntries(windir.path()),
              (QStringList {QStringLiteral(".Win.Ini.Zz9Yy8~"), QStringLiteral(".Win.Ini.new~"),
                            QStringLiteral("Win.Ini")}));
}

// Storing the value that is there already leaves the file untouched: same inode, same time, hard
// links kept. A file that cannot be written still fails.
TEST(ProfileWritingUnchanged, SameValueLeavesTheFileUntouched)
{
    TempWindowsDir windir;
    const QString path = windir.filePath("Win.Ini");
    ASSERT_TRUE(writeFileBytes(path, "[Quixbar]\r\nRow=10\r\nAxis=H\r\n"));
    ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                     QFile::encodeName(windir.filePath("hard.ini")).constData()),
              0);
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
    const struct stat before = statOf(path);
    ASSERT_TRUE(platform::writeProfileString(QStringLiteral("quixbar"), QStringLiteral("ROW"),
                                             QStringLiteral("10"), QStringLiteral("Win.Ini")));
    const struct stat after = statOf(path);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(readFileBytes(windir.filePath("hard.ini")), "[Quixbar]\r\nRow=10\r\nAxis=H\r\n");

    ReadOnlyGuard guard(path);
    HALVANE_REQUIRE_READ_ONLY(guard);
    EXPECT_FALSE(platform::writeProfileString(QStringLiteral("Quixbar"), QStringLiteral("Row"),
                                              QStringLiteral("10"), QStringLiteral("Win.Ini")));
}

struct AsReadCase
{
    const char *name;
    QByteArray before;
    const char *section;
    const char *key;
    QString value;
    QByteArray after; // empty: untouched
};

// A value that reads back as the entry reads now leaves the file untouched, however the file
// spells it (blanks, quotes, another encoding of the same text): same bytes, inode, time and hard
// links. A value that reads otherwise is written.
TEST(ProfileWritingUnchanged, ValueThatReadsTheSameLeavesTheFileUntouched)
{
    const AsReadCase rows[] = {
        {"blanks around the equals sign",
         "[Quixbar]\r\nRow = 7\r\n",
         "Quixbar",
         "Row",
         QStringLiteral("7"),
         {}},
        {"double quotes", "[Quixbar]\nCol=\"9\"\n", "Quixbar", "Col", QStringLiteral("9"), {}},
        {"single quotes and blanks",
         "[Quixbar]\nCol= '9' \t\n",
         "QUIXBAR",
         "col",
         QStringLiteral("9"),
         {}},
        {"trailing blank", "[Quixbar]\nAxis=H \n", "Quixbar", "Axis", QStringLiteral("H"), {}},
        {"utf-8 value in a windows-1252 file",
         "[Quixbar]\nName=Zo\xEB\nAxis=V\xC3\xA9\n",
         "Quixbar",
         "Axis",
         QStringLiteral("V\u00E9"),
         {}},
        {"windows-1252 value",
         "[Quixbar]\nAxis=V\xE9 \n",
         "Quixbar",
         "Axis",
         QStringLiteral("V\u00E9"),
         {}},
        {"utf-16 with blanks and quotes",
         QByteArray("\xFF\xFE[\0S\0]\0\n\0k\0 \0=\0\"\0x\0\"\0\n\0", 24),
         "S",
         "k",
         QStringLiteral("x"),
         {}},
        {"a value whose blanks the file would drop",
         "[S]\nk=x\n",
         "S",
         "k",
         QStringLiteral(" x "),
         {}},
        {"blanks inside quotes count", "[Quixbar]\nAxis=\" H\"\n", "Quixbar", "Axis",
         QStringLiteral("H"), "[Quixbar]\nAxis=H\n"},
        {"another number", "[Quixbar]\nRow = 7\n", "Quixbar", "Row", QStringLiteral("07"),
         "[Quixbar]\nRow =07\n"},
        {"letter case counts in values", "[Quixbar]\nAxis=h\n", "Quixbar", "Axis",
         QStringLiteral("H"), "[Quixbar]\nAxis=H\n"},
        {"an empty value is no missing key", "[S]\n", "S", "k", QString(), "[S]\nk=\n"},
    };
    for (const AsReadCase &row : rows) {
        TempWindowsDir windir;
        const QString path = windir.filePath("Win.Ini");
        ASSERT_TRUE(writeFileBytes(path, row.before));
        ASSERT_EQ(::link(QFile::encodeName(path).constData(),
                         QFile::encodeName(windir.filePath("hard.ini")).constData()),
                  0);
        const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), old, 0), 0);
        const struct stat before = statOf(path);
        ASSERT_TRUE(platform::writeProfileString(QString::fromUtf8(row.section),
                                                 QString::fromUtf8(row.key), row.value,
                                                 QStringLiteral("Win.Ini")))
            << row.name;
        const struct stat after = statOf(path);
        if (row.after.isEmpty()) {
            EXPECT_EQ(readFileBytes(path), row.before) << row.name;
            EXPECT_EQ(after.st_ino, before.st_ino) << row.name;
            EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec) << row.name;
            EXPECT_EQ(after.st_nlink, 2u) << row.name;
        } else {
            EXPECT_EQ(readFileBytes(path), row.after) << row.name;
            EXPECT_EQ(readFileBytes(windir.filePath("hard.ini")), row.before) << row.name;
        }
    }
}

struct TextFileCase
{
    const char *name;
    QByteArray before;
    QString value;
    QByteArray after;
};

// A write keeps the file's encoding: UTF-16 stays UTF-16 (both byte orders, mark kept);
// Windows-1252 stays Windows-1252 where the text fits, so a value read and written back keeps
// its bytes; text beyond that code page goes as UTF-8.
TEST(ProfileWritingText, KeepsTheFilesEncoding)
{
    const TextFileCase rows[] = {
        {"utf-16le replace",
         QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0"
                    "1\0\r\0\n\0",
                    22),
         QStringLiteral("\u00E9"), QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0", 22)},
        {"utf-16be new key", QByteArray("\xFE\xFF\0[\0S\0]\0\n", 10), QStringLiteral("\u20AC"),
         QByteArray("\xFE\xFF\0[\0S\0]\0\n\0k\0=\x20\xAC\0\n", 18)},
        {"windows-1252 round trip", "[S]\nj=Caf\xE9\nk=x\n", QStringLiteral("Caf\u00E9 \u20AC"),
         "[S]\nj=Caf\xE9\nk=Caf\xE9 \x80\n"},
        {"windows-1252 cannot hold it", "[S]\nj=\xE9\n", QStringLiteral("\u0101"),
         "[S]\nj=\xE9\nk=\xC4\x81\n"},
        {"utf-8 stays utf-8", "[S]\nj=\xC3\xA9\n", QStringLiteral("\u00E9"),
         "[S]\nj=\xC3\xA9\nk=\xC3\xA9\n"},
    };
    for (const TextFileCase &row : rows) {
        TempWindowsDir windir;
        ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), row.before));
        ASSERT_TRUE(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                                 row.value, QStringLiteral("Win.Ini")))
            << row.name;
        EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), row.after) << row.name;
        EXPECT_EQ(platform::readProfileString(QStringLiteral("S"), QStringLiteral("k"), QString(),
                                              QStringLiteral("Win.Ini")),
                  row.value)
            << row.name;
    }
    // A value read from a Windows-1252 file and written back leaves the file as it was.
    TempWindowsDir windir;
    const QByteArray legacy = "[Dovrane Configuration]\r\nRegistered User=J\xFCrgen M\xFCller\r\n";
    ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), legacy));
    const QString name = platform::readProfileString(QStringLiteral("Dovrane Configuration"),
                                                     QStringLiteral("Registered User"), QString(),
                                                     QStringLiteral("Win.Ini"));
    EXPECT_EQ(name, QStringLiteral("J\u00FCrgen M\u00FCller"));
    ASSERT_TRUE(platform::writeProfileString(QStringLiteral("Dovrane Configuration"),
                                             QStringLiteral("Registered User"), name,
                                             QStringLiteral("Win.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), legacy);
    // A UTF-16 file with half a character would not convert back: it is not rewritten.
    const QByteArray odd("\xFF\xFE[\0S\0]\0\n\0k\0=\0"
                         "1\0\x00",
                         17);
    ASSERT_TRUE(writeFileBytes(windir.filePath("Odd.Ini"), odd));
    EXPECT_FALSE(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                              QStringLiteral("2"), QStringLiteral("Odd.Ini")));
    EXPECT_EQ(readFileBytes(windir.filePath("Odd.Ini")), odd);
}

// The Windows directory a write creates, and the folders above it that are missing, are the
// user's alone.
TEST(ProfileWritingSeries, CreatesTheWindowsDirectoryPrivate)
{
    TempFolder base;
    const QString windir = base.filePath("config/halvane");
    const QByteArray saved = qgetenv("HALVANE_WINDIR");
    qputenv("HALVANE_WINDIR", QFile::encodeName(windir));
    const mode_t mask = ::umask(0);
    const bool written = platform::writeProfileString(
        QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"), QStringLiteral("Win.Ini"));
    ::umask(mask);
    qputenv("HALVANE_WINDIR", saved);
    ASSERT_TRUE(written);
    EXPECT_EQ(statOf(windir).st_mode & 07777, 0700u);
    EXPECT_EQ(statOf(base.filePath("config")).st_mode & 07777, 0700u);
}

// Where the file cannot be renamed over although it may be written (a file bind-mounted onto
// itself, as containers do with settings files: EBUSY), it is written in place.
TEST(ProfileWritingFailures, RenameRefusedWritesInPlace)
{
    TempWindowsDir windir;
    const QString path = windir.filePath("Win.Ini");
    ASSERT_TRUE(writeFileBytes(path, "[S]\nk=1\n"));
    const QByteArray encoded = QFile::encodeName(path);
    if (::mount(encoded.constData(), encoded.constData(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    const bool written = platform::writeProfileString(
        QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"), QStringLiteral("Win.Ini"));
    const QByteArray bytes = readFileBytes(path);
    const QStringList entries = folderEntries(windir.path());
    ::umount2(encoded.constData(), MNT_DETACH);
    EXPECT_TRUE(written);
    EXPECT_EQ(bytes, "[S]\nk=2\n");
    EXPECT_EQ(entries, QStringList {QStringLiteral("Win.Ini")});
}

struct ProtectedLinkCase
{
    const char *name;
    uid_t linkOwner;
    bool followed;
};

// In a sticky, world-writable folder a link is followed only when the writer or the folder's
// owner owns it: a link planted by someone else leads no write, and no read, anywhere.
TEST(ProfileWritingLinks, ProtectedLinksInStickyFolders)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give links other owners";
    const ProtectedLinkCase rows[] = {
        {"planted by another user", 4321, false},
        {"the writer's own", 0, true},
        {"the folder owner's", 4322, true},
    };
    for (const ProtectedLinkCase &row : rows) {
        TempFolder shared;
        TempFolder elsewhere;
        const QByteArray folder = QFile::encodeName(shared.path());
        ASSERT_EQ(::chown(folder.constData(), 4322, 4322), 0);
        ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
        const QString target = elsewhere.filePath("victim.ini");
        ASSERT_TRUE(writeFileBytes(target, "[S]\nk=1\n"));
        const QByteArray link = QFile::encodeName(shared.filePath("Dv.Lng"));
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), link.constData()), 0);
        ASSERT_EQ(::lchown(link.constData(), row.linkOwner, row.linkOwner), 0);
        EXPECT_EQ(platform::readProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                              QStringLiteral("def"), shared.filePath("Dv.Lng")),
                  row.followed ? QStringLiteral("1") : QStringLiteral("def"))
            << row.name;
        EXPECT_EQ(platform::writeProfileString(QStringLiteral("S"), QStringLiteral("k"),
                                               QStringLiteral("2"), shared.filePath("Dv.Lng")),
                  row.followed)
            << row.name;
        EXPECT_EQ(readFileBytes(target), row.followed ? "[S]\nk=2\n" : "[S]\nk=1\n") << row.name;
        ::chmod(folder.constData(), 0700);
    }
}

} // namespace
