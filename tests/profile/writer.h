#pragma once

// The profile tests' writer program (profile_writer.cpp) run as a real process.
#include "support/paths.h"

#include <QFile>
#include <QStringList>

#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

// One run of the writer program, with a pipe to its standard input and one from its output.
class Writer
{
public:
    // runAs: setpriv's options to run it as another user (root only), or none.
    explicit Writer(const QStringList &arguments, const QStringList &runAs = {})
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const QByteArray writer
            = QFile::encodeName(testsupport::buildBinDir() + QStringLiteral("/profile_writer"));
        const QByteArray program = runAs.isEmpty() ? writer : QByteArray("/usr/bin/setpriv");
        std::vector<QByteArray> encoded {program};
        for (const QString &option : runAs)
            encoded.push_back(option.toLocal8Bit());
        if (!runAs.isEmpty()) {
            encoded.push_back("--");
            encoded.push_back(writer);
        }
        for (const QString &argument : arguments)
            encoded.push_back(argument.toLocal8Bit());
        std::vector<char *> argv;
        argv.reserve(encoded.size() + 1);
        for (QByteArray &argument : encoded)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawn(&m_pid, program.constData(), &actions, nullptr, argv.data(), environ)
            != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_stdin = in[1];
        m_stdout = out[0];
    }
    ~Writer()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            wait();
        }
        closeStdin();
        if (m_stdout >= 0)
            ::close(m_stdout);
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    bool started() const { return m_pid > 0; }
    // Lets a writer that waits for its start go.
    bool start() { return ::write(m_stdin, "g", 1) == 1; }
    void closeStdin()
    {
        if (m_stdin >= 0)
            ::close(m_stdin);
        m_stdin = -1;
    }
    // The next line of output, waiting for it at most ten seconds; empty at the end of output.
    std::string readLine(int timeoutMs = 10000)
    {
        for (;;) {
            const size_t newline = m_buffer.find('\n');
            if (newline != std::string::npos) {
                std::string line = m_buffer.substr(0, newline);
                m_buffer.erase(0, newline + 1);
                return line;
            }
            pollfd fd {m_stdout, POLLIN, 0};
            if (::poll(&fd, 1, timeoutMs) <= 0)
                return {};
            char chunk[256];
            const ssize_t n = ::read(m_stdout, chunk, sizeof chunk);
            if (n <= 0)
                return {};
            m_buffer.append(chunk, static_cast<size_t>(n));
        }
    }
    void kill() { ::kill(m_pid, SIGKILL); }
    int stdoutFd() const { return m_stdout; }
    // The exit status, or -1 when the process did not exit normally.
    int wait()
    {
        int status = 0;
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    std::string m_buffer;
};

} // namespace testsupport
