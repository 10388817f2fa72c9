// One instance per user, display and Windows directory: later starts hand over to it, whatever
// a killed one left behind, and nobody else can reach it.
#include "platform/instance.h"

#include "support/environment.h"
#include "support/files.h"
#include "support/gui.h"

#include <QFile>

#include <atomic>
#include <future>
#include <thread>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

class SingleInstanceTest : public testsupport::GuiTest
{
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        ASSERT_TRUE(runtime.isValid());
        ASSERT_TRUE(QFile::setPermissions(runtime.path(),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    testsupport::TempFolder runtime;
    testsupport::EnvironmentGuard runtimeVariable {"XDG_RUNTIME_DIR", runtime.path().toUtf8()};
    testsupport::EnvironmentGuard display {"DISPLAY", QByteArray(":5")};
    testsupport::TempWindowsDir winDir;
};

// A raw Unix socket connected to path, as another program would try it; -1 when refused.
int rawConnect(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// A second start hands its message to the running instance and is told to end.
TEST_F(SingleInstanceTest, SecondStartHandsOver)
{
    platform::SingleInstance first(QStringLiteral("bar"));
    ASSERT_FALSE(first.handOver("first"));
    QList<QByteArray> received;
    first.listen([&](const QByteArray &message) { received.append(message); });
    auto second = std::async(std::launch::async, [] {
        platform::SingleInstance start(QStringLiteral("bar"));
        return start.handOver("me_TIME42");
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.isEmpty(); }, 15s));
    EXPECT_TRUE(second.get());
    EXPECT_EQ(received, QList<QByteArray>({"me_TIME42"}));
}

// Two starts at the same moment with none running: exactly one becomes the instance, and the
// other hands over to it.
TEST_F(SingleInstanceTest, TwoStartsAtOnceGiveOne)
{
    std::atomic<int> ready {0};
    platform::SingleInstance a(QStringLiteral("bar"));
    platform::SingleInstance b(QStringLiteral("bar"));
    const auto run = [&](platform::SingleInstance *start, const char *name) {
        ++ready;
        while (ready < 2) { }
        return start->handOver(name);
    };
    auto handedA = std::async(std::launch::async, run, &a, "a");
    auto handedB = std::async(std::launch::async, run, &b, "b");
    QList<QByteArray> received;
    const auto listen = [&](platform::SingleInstance &start) {
        start.listen([&](const QByteArray &message) { received.append(message); });
    };
    // The one that took the lock returns at once; it listens as the program then would.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            return handedA.wait_for(0s) == std::future_status::ready
                || handedB.wait_for(0s) == std::future_status::ready;
        },
        15s));
    const bool aFirst = handedA.wait_for(0s) == std::future_status::ready;
    listen(aFirst ? a : b);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.isEmpty(); }, 15s));
    const bool aHanded = handedA.get();
    const bool bHanded = handedB.get();
    EXPECT_NE(aHanded, bHanded);
    EXPECT_EQ(received, QList<QByteArray>({aHanded ? "a" : "b"}));
}

// An instance killed with SIGKILL leaves its socket file behind, and its lock goes with it: the
// next start is the instance, and the one after hands over to it.
TEST_F(SingleInstanceTest, KilledInstanceLeavesNothingInTheWay)
{
    platform::SingleInstance probe(QStringLiteral("bar"));
    const QByteArray socketPath = QFile::encodeName(probe.socketPath());
    QByteArray lockPath = socketPath;
    lockPath.replace(".socket", ".lock");
    const pid_t child = ::fork();
    if (child == 0) {
        // What a running instance holds: its lock, and a socket that listens.
        const int lock = ::open(lockPath.constData(), O_RDWR | O_CREAT, 0600);
        ::flock(lock, LOCK_EX);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
            || ::listen(fd, 1) != 0)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFile::exists(probe.socketPath()); }));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFile::exists(probe.socketPath()));

    platform::SingleInstance next(QStringLiteral("bar"));
    ASSERT_FALSE(next.handOver("next"));
    QList<QByteArray> received;
    next.listen([&](const QByteArray &message) { received.append(message); });
    auto later = std::async(std::launch::async, [] {
        platform::SingleInstance start(QStringLiteral("bar"));
        return start.handOver("later");
    });
    ASSERT_TRUE(testsupport::waitUntil([&] { return !received.isEmpty(); }, 15s));
    EXPECT_TRUE(later.get());
}

// Another Windows directory or another display is another instance.
TEST_F(SingleInstanceTest, AnotherWindowsDirectoryOrDisplayIsAnotherInstance)
{
    platform::SingleInstance first(QStringLiteral("bar"));
    ASSERT_FALSE(first.handOver("first"));
    first.listen([](const QByteArray &) { ADD_FAILURE() << "handed over to the wrong one"; });
    {
        testsupport::TempWindowsDir otherWinDir;
        platform::SingleInstance other(QStringLiteral("bar"));
        EXPECT_NE(other.socketPath(), first.socketPath());
        EXPECT_FALSE(other.handOver("other"));
    }
    {
        testsupport::EnvironmentGuard otherDisplay("DISPLAY", QByteArray(":6.0"));
        platform::SingleInstance other(QStringLiteral("bar"));
        EXPECT_FALSE(other.handOver("other"));
    }
    // The same display, named with its screen, is the same.
    testsupport::EnvironmentGuard sameDisplay("DISPLAY", QByteArray(":5.0"));
    platform::SingleInstance same(QStringLiteral("bar"));
    EXPECT_EQ(same.socketPath(), first.socketPath());
}

// Another user can neither connect to a user's instance nor take its lock.
TEST_F(SingleInstanceTest, AnotherUserCannotReachIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run as another user";
    platform::SingleInstance first(QStringLiteral("bar"));
    ASSERT_FALSE(first.handOver("first"));
    first.listen([](const QByteArray &) { ADD_FAILURE() << "a stranger got through"; });
    const QString socketPath = first.socketPath();
    QByteArray lockPath = QFile::encodeName(socketPath);
    lockPath.replace(".socket", ".lock");
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int fd = rawConnect(socketPath);
        const int lock = ::open(lockPath.constData(), O_RDONLY);
        ::_exit(fd < 0 && lock < 0 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
