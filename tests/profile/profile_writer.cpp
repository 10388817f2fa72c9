// A writer of settings started by the profile tests as a real process. What it does is chosen by
// its arguments:
//
//   profile_writer [options] write FILE SECTION KEY VALUE
//       one write; prints "written" or "failed"; exit status 0 when it reached the file, 1 when
//       it failed
//   profile_writer [options] read FILE SECTION KEY
//       one read; prints the value (the default is "(default)")
//   profile_writer [options] many FILE SECTION PREFIX COUNT
//       COUNT writes of keys PREFIX0, PREFIX1, ... with values v-PREFIX0, ...; prints "done" at the
//       end; exit status 1 at the first failed write
//   profile_writer [options] loop FILE SECTION PREFIX VALUESIZE
//       keys PREFIX0, PREFIX1, ... with values of VALUESIZE bytes, without end, printing the number
//       of each entry on its own line once its write returned
//   profile_writer [options] flip FILE SECTION KEY VALUESIZE
//       the one entry KEY, without end, alternately all "a" and all "b" of VALUESIZE bytes,
//       printing the number of each write once it returned
//   profile_writer [options] count FILE SECTION KEY FIRST
//       the one entry KEY, as fast as it goes, with the values FIRST, FIRST + 1, ..., printing each
//       value once its write returned; ends after the write in flight when SIGTERM comes, with
//       exit status 0 (1 at the first failed write)
//   profile_writer [options] hold FILE
//       as someone who may read FILE but not write it: takes every lock such a one can take
//       (flock on FILE's folder and on FILE, a read record lock on FILE), prints "held", and
//       keeps them until its standard input closes
//
// Options: --wait-for-start reads one byte from standard input before the first write, so that
// several writers can be let go at one moment; --max-file-size N limits the size of any file the
// process writes to N bytes, the way a full disk stops a write; --umask N (octal) sets the umask.
#include "platform/settings/profile.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int usage()
{
    std::fprintf(stderr,
                 "usage: profile_writer [--wait-for-start] [--max-file-size N] "
                 "write|many|loop FILE SECTION ...\n");
    return 2;
}

QByteArray loopValue(int index, int size)
{
    QByteArray value = QByteArray::number(index) + '-';
    while (value.size() < size)
        value.append(static_cast<char>('a' + value.size() % 26));
    return value;
}

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

int hold(const char *file)
{
    const QByteArray path(file);
    const QByteArray folder = path.contains('/') ? path.left(path.lastIndexOf('/')) : ".";
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    const int fileFd = ::open(file, O_RDONLY);
    struct flock lock = {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (folderFd < 0 || fileFd < 0 || ::flock(folderFd, LOCK_EX) != 0
        || ::flock(fileFd, LOCK_EX) != 0 || ::fcntl(fileFd, F_SETLK, &lock) != 0)
        return 3;
    std::printf("held\n");
    std::fflush(stdout);
    char c;
    while (::read(STDIN_FILENO, &c, 1) > 0) { }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    bool waitForStart = false;
    while (arg < argc && std::strncmp(argv[arg], "--", 2) == 0) {
        if (std::strcmp(argv[arg], "--wait-for-start") == 0) {
            waitForStart = true;
            ++arg;
        } else if (std::strcmp(argv[arg], "--max-file-size") == 0 && arg + 1 < argc) {
            const rlimit limit {std::strtoul(argv[arg + 1], nullptr, 10),
                                std::strtoul(argv[arg + 1], nullptr, 10)};
            // A write beyond the limit then fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 3;
            arg += 2;
        } else if (std::strcmp(argv[arg], "--umask") == 0 && arg + 1 < argc) {
            ::umask(static_cast<mode_t>(std::strtoul(argv[arg + 1], nullptr, 8)));
            arg += 2;
        } else {
            return usage();
        }
    }
    if (argc - arg == 2 && std::strcmp(argv[arg], "hold") == 0)
        return hold(argv[arg + 1]);
    if (argc - arg < 4)
        return usage();
    const QByteArray mode = argv[arg];
    const QString file = QString::fromLocal8Bit(argv[arg + 1]);
    const QByteArray section = argv[arg + 2];
    if (waitForStart) {
        char go;
        if (::read(STDIN_FILENO, &go, 1) != 1)
            return 3;
    }
    if (mode == "read") {
        const QString value = platform::readProfileString(QString::fromUtf8(section),
                                                          QString::fromUtf8(argv[arg + 3]),
                                                          QStringLiteral("(default)"), file);
        std::printf("%s\n", value.toUtf8().constData());
        return 0;
    }
    if (argc - arg < 5)
        return usage();
    if (mode == "write") {
        const bool written
            = platform::writeProfileString(section, argv[arg + 3], argv[arg + 4], file);
        std::printf("%s\n", written ? "written" : "failed");
        return written ? 0 : 1;
    }
    if (mode == "many") {
        const QByteArray prefix = argv[arg + 3];
        const int count = std::atoi(argv[arg + 4]);
        for (int i = 0; i < count; ++i) {
            const QByteArray key = prefix + QByteArray::number(i);
            if (!platform::writeProfileString(section, key, "v-" + key, file))
                return 1;
        }
        std::printf("done\n");
        return 0;
    }
    if (mode == "loop") {
        const QByteArray prefix = argv[arg + 3];
        const int size = std::atoi(argv[arg + 4]);
        for (int i = 0;; ++i) {
            if (!platform::writeProfileString(section, prefix + QByteArray::number(i),
                                              loopValue(i, size), file))
                return 1;
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    }
    if (mode == "flip") {
        const QByteArray key = argv[arg + 3];
        const int size = std::atoi(argv[arg + 4]);
        for (int i = 0;; ++i) {
            if (!platform::writeProfileString(section, key, QByteArray(size, i % 2 ? 'b' : 'a'),
                                              file))
                return 1;
            std::printf("%d\n", i);
            std::fflush(stdout);
        }
    }
    if (mode == "count") {
        const QByteArray key = argv[arg + 3];
        std::signal(SIGTERM, requestStop);
        for (long long value = std::atoll(argv[arg + 4]); !stopRequested; ++value) {
            if (!platform::writeProfileString(section, key, QByteArray::number(value), file))
                return 1;
            std::printf("%lld\n", value);
            std::fflush(stdout);
        }
        return 0;
    }
    return usage();
}
