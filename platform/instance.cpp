#include "platform/instance.h"

#include "platform/settings/profile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr qsizetype MaxMessage = 4096;
constexpr auto HandOverTime = std::chrono::seconds(10);

// A folder only this user can enter, and owns.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat info
    {
    };
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode)
        && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QString runtimeFolder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QString::fromLocal8Bit(runtime);
    const QByteArray own = "/tmp/halvane-" + QByteArray::number(::geteuid());
    ::mkdir(own.constData(), 0700);
    return isPrivateFolder(own) ? QString::fromLocal8Bit(own) : QString();
}

// The display the program's windows go to: DISPLAY without its screen number, else Wayland's.
QByteArray displayName()
{
    QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    const qsizetype dot = display.indexOf('.', colon);
    if (colon >= 0 && dot > colon)
        display.truncate(dot);
    return display.isEmpty() ? "wayland:" + qgetenv("WAYLAND_DISPLAY") : display;
}

QString settingsFolder()
{
    const QString folder = windowsDirectory();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
}

bool peerIsThisUser(int fd)
{
    struct ucred peer
    {
    };
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

// The socket's address; false when the path does not fit in one.
bool socketAddress(const QByteArray &path, sockaddr_un *address)
{
    *address = {};
    if (size_t(path.size()) >= sizeof address->sun_path)
        return false;
    address->sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address->sun_path);
    return true;
}

// Connects to the instance's socket; -1 when nobody listens there as this user.
int connectTo(const QByteArray &path)
{
    sockaddr_un address {};
    if (!socketAddress(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || !peerIsThisUser(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends the message, then waits a while for the instance to take it and hang up.
void deliver(int fd, const QByteArray &message)
{
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n
            = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
    ::shutdown(fd, SHUT_WR);
    pollfd answer {fd, POLLIN, 0};
    if (::poll(&answer, 1, int(std::chrono::milliseconds(HandOverTime).count())) > 0) {
        char end = 0;
        [[maybe_unused]] const ssize_t n = ::read(fd, &end, 1);
    }
}

// Reads one start's message to its end, hands it to receiver and hangs up. The start sends its
// message and ends its side, so the socket's end is the message's; a longer one is refused.
void serve(int fd, const std::function<void(const QByteArray &message)> &receiver)
{
    auto *notifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(notifier, &QObject::destroyed, [fd] { ::close(fd); });
    auto message = std::make_shared<QByteArray>();
    QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                     [notifier, fd, message, receiver] {
                         char buffer[512];
                         const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
                         if (n < 0 && (errno == EAGAIN || errno == EINTR))
                             return;
                         if (n > 0 && message->size() + n <= MaxMessage) {
                             message->append(buffer, n);
                             return;
                         }
                         notifier->setEnabled(false);
                         notifier->deleteLater();
                         if (n == 0)
                             receiver(*message);
                     });
}

} // namespace

SingleInstance::SingleInstance(const QString &name)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty())
        return;
    const QByteArray key = displayName() + '\n' + settingsFolder().toUtf8();
    const QString base
        = folder + QStringLiteral("/halvane-") + name + QLatin1Char('-')
        + QString::fromLatin1(
              QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    m_socketPath = base + QStringLiteral(".socket");
    m_lockPath = base + QStringLiteral(".lock");
}

SingleInstance::~SingleInstance()
{
    if (m_listenFd >= 0) {
        delete m_listener;
        ::close(m_listenFd);
        ::unlink(QFile::encodeName(m_socketPath).constData());
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool SingleInstance::handOver(const QByteArray &message)
{
    if (m_socketPath.isEmpty())
        return false;
    m_lockFd = ::open(QFile::encodeName(m_lockPath).constData(),
                      O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    struct stat info
    {
    };
    if (m_lockFd < 0 || ::fstat(m_lockFd, &info) != 0 || info.st_uid != ::geteuid()) {
        m_socketPath.clear();
        return false;
    }
    const QByteArray socket = QFile::encodeName(m_socketPath);
    const auto deadline = std::chrono::steady_clock::now() + HandOverTime;
    // The instance may be starting still, between taking the lock and listening; or it may
    // have ended, and its lock is free.
    while (::flock(m_lockFd, LOCK_EX | LOCK_NB) != 0) {
        if (const int fd = connectTo(socket); fd >= 0) {
            deliver(fd, message.left(MaxMessage));
            ::close(fd);
            return true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            // An instance that never answers is no reason to start none.
            m_socketPath.clear();
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void SingleInstance::listen(std::function<void(const QByteArray &message)> receiver)
{
    if (m_socketPath.isEmpty() || m_listenFd >= 0)
        return;
    const QByteArray path = QFile::encodeName(m_socketPath);
    sockaddr_un address {};
    if (!socketAddress(path, &address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // What an instance killed before it could clean up left behind; the lock says it is gone.
    ::unlink(path.constData());
    if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(path.constData(), 0600) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_listener = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read);
    QObject::connect(
        m_listener, &QSocketNotifier::activated, m_listener, [fd, receiver = std::move(receiver)] {
            int client = -1;
            while ((client = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >= 0) {
                if (peerIsThisUser(client))
                    serve(client, receiver);
                else
                    ::close(client);
            }
        });
}

} // namespace platform
