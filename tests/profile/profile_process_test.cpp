// Real writer processes: several at once lose nothing, a writer killed at any moment leaves a
// whole file, and a full disk fails a write without touching the file.
#include "platform/settings/profile.h"
#include "support/files.h"
#include "support/paths.h"
#include "support/printers.h"
#include "writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::folderEntries;
using testsupport::readFileBytes;
using testsupport::ReadOnlyGuard;
using testsupport::TempFolder;
using testsupport::TempWindowsDir;
using testsupport::writeFileBytes;
using testsupport::Writer;

// Four processes let go at one moment, each writing 500 keys of its own into one file that none
// of them finds at first, each spelling its name differently, leave one file with all 2,000
// entries, round after round.
TEST(ProfileProcesses, ConcurrentWritersLoseNothing)
{
    constexpr int Writers = 4;
    constexpr int Keys = 500;
    for (int round = 0; round < 5; ++round) {
        TempWindowsDir windir;
        const QString names[Writers] = {QStringLiteral("Win.Ini"), QStringLiteral("WIN.INI"),
                                        QStringLiteral("win.ini"), windir.filePath("wIN.iNI")};
        std::vector<std::unique_ptr<Writer>> writers;
        for (int w = 0; w < Writers; ++w) {
            writers.push_back(std::make_unique<Writer>(QStringList {
                QStringLiteral("--wait-for-start"), QStringLiteral("many"), names[w],
                QStringLiteral("Shared"), QStringLiteral("w%1-").arg(w), QString::number(Keys)}));
            ASSERT_TRUE(writers.back()->started());
        }
        for (auto &writer : writers)
            ASSERT_TRUE(writer->start());
        for (auto &writer : writers)
            EXPECT_EQ(writer->wait(), 0) << "round " << round;

        const QStringList files = folderEntries(windir.path());
        ASSERT_EQ(files.size(), 1) << "round " << round << ": " << qPrintable(files.join(' '));
        const QByteArray file = readFileBytes(windir.filePath(files.front()));
        QList<QByteArray> lines = file.split('\n');
        ASSERT_EQ(lines.takeLast(), QByteArray()) << "round " << round;
        ASSERT_EQ(lines.takeFirst(), "[Shared]") << "round " << round;
        QSet<QByteArray> expected;
        for (int w = 0; w < Writers; ++w) {
            for (int i = 0; i < Keys; ++i) {
                const QByteArray key = "w" + QByteArray::number(w) + "-" + QByteArray::number(i);
                expected.insert(key + "=v-" + key);
            }
        }
        EXPECT_EQ(lines.size(), Writers * Keys) << "round " << round;
        EXPECT_EQ(QSet<QByteArray>(lines.begin(), lines.end()), expected) << "round " << round;
    }
}

// The value the writer's loop gives entry index (keep in step with profile_writer.cpp).
QByteArray loopValue(int index, int size)
{
    QByteArray value = QByteArray::number(index) + '-';
    while (value.size() < size)
        value.append(static_cast<char>('a' + value.size() % 26));
    return value;
}

// A reader running while another process writes sees the file before or after each write, never
// a half-written or empty one: the entries at both ends of the file are always there. Also where
// the folder takes no new file and the file is rewritten in place.
TEST(ProfileProcesses, ReaderNeverSeesAHalfWrittenFile)
{
    for (const bool inPlace : {false, true}) {
        TempWindowsDir windir;
        ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), "[S]\nfirst=1\n[Z]\nlast=2\n"));
        std::optional<ReadOnlyGuard> guard;
        if (inPlace) {
            guard.emplace(windir.path());
            HALVANE_REQUIRE_READ_ONLY(*guard);
        }
        Writer writer({QStringLiteral("loop"), QStringLiteral("Win.Ini"), QStringLiteral("S"),
                       QStringLiteral("k"), QStringLiteral("64")});
        ASSERT_TRUE(writer.started());
        int reads = 0;
        int torn = 0;
        int confirmed = 0; // writes the writer has reported done
        int overlapping = 0; // reads during which at least one write ended
        while (confirmed < 300) {
            const int before = confirmed;
            if (platform::readProfileString("S", "first", "", QStringLiteral("Win.Ini")) != "1"
                || platform::readProfileString("Z", "last", "", QStringLiteral("Win.Ini")) != "2")
                ++torn;
            ++reads;
            for (std::string line = writer.readLine(0); !line.empty(); line = writer.readLine(0))
                ++confirmed;
            if (confirmed > before)
                ++overlapping;
            ASSERT_LT(reads, 1000000) << "the writer stopped confirming writes";
        }
        writer.kill();
        writer.wait();
        // The next write clears what the killed writer left.
        ASSERT_TRUE(platform::writeProfileString("S", "after", "1", QStringLiteral("Win.Ini")));
        EXPECT_EQ(torn, 0) << "in place " << inPlace << ", of " << reads << " reads";
        // Guards against passing without ever reading during a write.
        EXPECT_GT(overlapping, 0) << "in place " << inPlace;
        EXPECT_EQ(platform::readProfileString("S", "k299", "", QStringLiteral("Win.Ini")),
                  QString::fromLatin1(loopValue(299, 64)));
        EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
    }
}

// A writer killed at random moments, 200 times, leaves the file it started from or the file with
// its one entry more: never a torn or empty one, never one with an entry lost.
TEST(ProfileProcesses, KilledWriterLeavesAWholeFile)
{
    constexpr int Kills = 200;
    constexpr int ValueSize = 200;
    TempWindowsDir windir;
    const QString path = windir.filePath("Win.Ini");
    std::mt19937 random(20261211);
    QByteArray confirmed = "[Crash]\n";
    ASSERT_TRUE(writeFileBytes(path, confirmed));
    int lostInFlight = 0;
    for (int round = 0; round < Kills; ++round) {
        const QString prefix = QStringLiteral("r%1-").arg(round);
        Writer writer({QStringLiteral("loop"), path, QStringLiteral("Crash"), prefix,
                       QString::number(ValueSize)});
        ASSERT_TRUE(writer.started());
        // Let it finish a random number of writes, then kill it a random while later, somewhere
        // inside the next write.
        const int finished = std::uniform_int_distribution<int>(1, 3)(random);
        for (int i = 0; i < finished; ++i)
            ASSERT_EQ(writer.readLine(), std::to_string(i)) << "round " << round;
        const auto spinUntil = std::chrono::steady_clock::now()
            + std::chrono::microseconds(std::uniform_int_distribution<int>(0, 1500)(random));
        while (std::chrono::steady_clock::now() < spinUntil) { }
        writer.kill();
        writer.wait();
        // Writes it confirmed after the ones waited for also count.
        int done = finished;
        for (std::string line = writer.readLine(); !line.empty(); line = writer.readLine())
            ASSERT_EQ(line, std::to_string(done++)) << "round " << round;

        for (int i = 0; i < done; ++i) {
            confirmed
                += prefix.toLatin1() + QByteArray::number(i) + "=" + loopValue(i, ValueSize) + "\n";
        }
        const QByteArray inFlight = confirmed + prefix.toLatin1() + QByteArray::number(done) + "="
            + loopValue(done, ValueSize) + "\n";
        const QByteArray now = readFileBytes(path);
        ASSERT_TRUE(now == confirmed || now == inFlight)
            << "round " << round << ": torn file of " << now.size() << " bytes";
        if (now == inFlight)
            confirmed = inFlight;
        else
            ++lostInFlight;
    }
    // A later write clears what a killed writer left behind.
    ASSERT_TRUE(platform::writeProfileString("Crash", "after", "1", path));
    EXPECT_EQ(readFileBytes(path), confirmed + "after=1\n");
    EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")});
    std::printf("%d of %d kills fell before the entry in flight reached the file\n", lostInFlight,
                Kills);
}

struct FullDiskCase
{
    const char *name;
    bool readOnlyFolder; // the in-place write where the folder takes no new file
};

// A file that would grow beyond what the disk takes fails the write and stays byte for byte,
// with no new file left beside it; the same write goes through when there is room.
TEST(ProfileProcesses, FullDiskFailsTheWrite)
{
    for (const FullDiskCase row :
         {FullDiskCase {"replace", false}, FullDiskCase {"in place", true}}) {
        TempWindowsDir windir;
        const QByteArray before = "[S]\nk=" + QByteArray(100, 'a') + "\n";
        ASSERT_TRUE(writeFileBytes(windir.filePath("Win.Ini"), before));
        std::optional<ReadOnlyGuard> guard;
        if (row.readOnlyFolder) {
            guard.emplace(windir.path());
            HALVANE_REQUIRE_READ_ONLY(*guard);
        }
        const QString big(300, QLatin1Char('b'));
        Writer full({QStringLiteral("--max-file-size"), QString::number(before.size() + 50),
                     QStringLiteral("write"), QStringLiteral("Win.Ini"), QStringLiteral("S"),
                     QStringLiteral("k"), big});
        ASSERT_TRUE(full.started());
        EXPECT_EQ(full.wait(), 1) << row.name;
        EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), before) << row.name;
        EXPECT_EQ(folderEntries(windir.path()), QStringList {QStringLiteral("Win.Ini")})
            << row.name;

        Writer roomy({QStringLiteral("--max-file-size"), QString::number(1000),
                      QStringLiteral("write"), QStringLiteral("Win.Ini"), QStringLiteral("S"),
                      QStringLiteral("k"), big});
        ASSERT_TRUE(roomy.started());
        EXPECT_EQ(roomy.wait(), 0) << row.name;
        EXPECT_EQ(readFileBytes(windir.filePath("Win.Ini")), "[S]\nk=" + big.toLatin1() + "\n")
            << row.name;
    }
}

// On a really full file system (a small tmpfs, where this process may mount one) a write that
// needs more room fails and leaves the file and the folder as they were.
TEST(ProfileProcesses, FullFileSystemFailsTheWrite)
{
    TempFolder mountPoint;
    const QByteArray where = QFile::encodeName(mountPoint.path());
    if (::mount("tmpfs", where.constData(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
    struct Unmount
    {
        const QByteArray &where;
        ~Unmount() { ::umount2(where.constData(), MNT_DETACH); }
    } unmount {where};

    const QString file = mountPoint.filePath("Dv.Lng");
    const QByteArray before = "[eng]\nSize.1=A4\n";
    ASSERT_TRUE(writeFileBytes(file, before));
    // Fill every block that is left.
    {
        QFile filler(mountPoint.filePath("filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) { }
    }
    const QByteArray value(5000, 'v');
    EXPECT_FALSE(platform::writeProfileString("eng", "Size.2", value, file));
    EXPECT_EQ(readFileBytes(file), before);
    EXPECT_EQ(folderEntries(mountPoint.path()),
              (QStringList {QStringLiteral("Dv.Lng"), QStringLiteral("filler")}));
    ASSERT_TRUE(QFile::remove(mountPoint.filePath("filler")));
    EXPECT_TRUE(platform::writeProfileString("eng", "Size.2", value, file));
    EXPECT_EQ(readFileBytes(file), before + "Size.2=" + value + "\n");
}

struct LinkSpellingCase
{
    const char *name;
    const char *windirSuffix; // appended to the Windows directory's path in HALVANE_WINDIR
    const char *link; // Win.Ini's target; %1 stands for the Windows directory's path
};

// However a link spells the way to its target's folder, a write through it ends (in a child
// process, so that a hang fails the test instead of stopping it) and lands at the target.
TEST(ProfileProcesses, LinkSpellingsNeverHang)
{
    const LinkSpellingCase rows[] = {
        {"dot slash", "", "./Real.Ini"},
        {"through the parent", "", "../windows/Real.Ini"},
        {"absolute, windir with a trailing slash", "/", "%1/Real.Ini"},
        {"absolute with doubled slashes", "//", "%1//./Real.Ini"},
    };
    for (const LinkSpellingCase &row : rows) {
        TempFolder base;
        const QString windir = base.filePath("windows");
        ASSERT_TRUE(QDir().mkdir(windir));
        ASSERT_TRUE(writeFileBytes(windir + QStringLiteral("/Real.Ini"), "[Quixbar]\nRow=1\n"));
        const QString target = QString::fromUtf8(row.link).replace(QStringLiteral("%1"), windir);
        ASSERT_TRUE(QFile::link(target, windir + QStringLiteral("/Win.Ini")));
        const QByteArray saved = qgetenv("HALVANE_WINDIR");
        qputenv("HALVANE_WINDIR", QFile::encodeName(windir) + row.windirSuffix);
        Writer writer({QStringLiteral("write"), QStringLiteral("Win.Ini"),
                       QStringLiteral("Quixbar"), QStringLiteral("Row"), QStringLiteral("2")});
        qputenv("HALVANE_WINDIR", saved);
        EXPECT_EQ(writer.readLine(), "written") << row.name;
        EXPECT_EQ(readFileBytes(windir + QStringLiteral("/Real.Ini")), "[Quixbar]\nRow=2\n")
            << row.name;
        EXPECT_TRUE(QFileInfo(windir + QStringLiteral("/Win.Ini")).isSymLink()) << row.name;
    }
}

// Two processes writing through links that cross between two folders, each into the other's,
// both finish with nothing lost.
TEST(ProfileProcesses, CrossingLinksNeverDeadlock)
{
    TempFolder base;
    const QString a = base.filePath("a");
    const QString b = base.filePath("b");
    ASSERT_TRUE(QDir().mkdir(a) && QDir().mkdir(b));
    ASSERT_TRUE(QFile::link(QStringLiteral("../b/Real.Ini"), a + QStringLiteral("/Win.Ini")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../a/Real.Ini"), b + QStringLiteral("/Win.Ini")));
    ASSERT_TRUE(QFile::link(QStringLiteral("Real.Ini"), a + QStringLiteral("/Self.Ini")));
    ASSERT_TRUE(QFile::link(QStringLiteral("Real.Ini"), b + QStringLiteral("/Self.Ini")));
    const QStringList files[] = {{a + QStringLiteral("/Win.Ini"), a + QStringLiteral("/Self.Ini")},
                                 {b + QStringLiteral("/Win.Ini"), b + QStringLiteral("/Self.Ini")}};
    std::vector<std::unique_ptr<Writer>> writers;
    for (int w = 0; w < 4; ++w) {
        writers.push_back(std::make_unique<Writer>(
            QStringList {QStringLiteral("many"), files[w % 2][w / 2], QStringLiteral("S"),
                         QStringLiteral("w%1-").arg(w), QStringLiteral("200")}));
        ASSERT_TRUE(writers.back()->started());
    }
    for (auto &writer : writers)
        EXPECT_EQ(writer->readLine(30000), "done");
    for (const QString &real : {a + QStringLiteral("/Real.Ini"), b + QStringLiteral("/Real.Ini")})
        EXPECT_EQ(readFileBytes(real).count('\n'), 1 + 2 * 200) << qPrintable(real);
}

// Where the folder takes no new file, the file is rewritten in place. A writer killed at random
// moments while it changes a value to another of the same size never leaves anything but the
// old or the new file: only the bytes that differ are written, in one piece.
TEST(ProfileProcesses, KilledInPlaceWriterOfSameSizeLeavesAWholeFile)
{
    TempWindowsDir windir;
    const QString path = windir.filePath("Win.Ini");
    const QByteArray tail = "[Tail]\n" + QByteArray(100000, ';') + "\n";
    ASSERT_TRUE(writeFileBytes(path, "[Flip]\nk=" + QByteArray(500, 'b') + "\n" + tail));
    ReadOnlyGuard guard(windir.path());
    HALVANE_REQUIRE_READ_ONLY(guard);
    std::mt19937 random(20261212);
    for (int round = 0; round < 100; ++round) {
        Writer writer({QStringLiteral("flip"), path, QStringLiteral("Flip"), QStringLiteral("k"),
                       QStringLiteral("500")});
        ASSERT_TRUE(writer.started());
        ASSERT_EQ(writer.readLine(), "0") << "round " << round;
        const auto spinUntil = std::chrono::steady_clock::now()
            + std::chrono::microseconds(std::uniform_int_distribution<int>(0, 800)(random));
        while (std::chrono::steady_clock::now() < spinUntil) { }
        writer.kill();
        writer.wait();
        const QByteArray now = readFileBytes(path);
        ASSERT_TRUE(now == "[Flip]\nk=" + QByteArray(500, 'a') + "\n" + tail
                    || now == "[Flip]\nk=" + QByteArray(500, 'b') + "\n" + tail)
            << "round " << round << ": torn file of " << now.size() << " bytes";
    }
}

} // namespace
