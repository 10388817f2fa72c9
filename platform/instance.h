#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QSocketNotifier;

namespace platform {

// One running instance of a program per user, display and Windows directory (see
// platform/settings/profile.h): a second start hands a message (its startup identity) to the
// running one and ends.
//
// The instance holds a lock for its whole life and listens on a socket beside it, both in the
// user's runtime folder ($XDG_RUNTIME_DIR, else a folder of the user's own under /tmp), which
// only the user can enter; each end also checks that the other runs as the same user. The
// kernel drops the lock of a process that dies, even by SIGKILL, and the next instance replaces
// the socket it left. When no such folder can be had (another user made it, say), every start
// runs on its own: nobody else can stop a program from starting.
class SingleInstance
{
public:
    // name: the program's, one word.
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // Called before the application object exists. True when another instance runs and was
    // handed message: the caller then ends. Otherwise this process is the instance from now on.
    bool handOver(const QByteArray &message);

    // Called once the application object exists, by the instance: each message handed over
    // later goes to receiver, from the event loop.
    void listen(std::function<void(const QByteArray &message)> receiver);

    // The socket later starts connect to; empty when every start runs on its own.
    QString socketPath() const { return m_socketPath; }

private:
    QString m_socketPath;
    QString m_lockPath;
    int m_lockFd = -1;
    int m_listenFd = -1;
    QSocketNotifier *m_listener = nullptr;
};

} // namespace platform
