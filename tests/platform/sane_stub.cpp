// A stand-in for libsane whose calls can be made to hang, as a network backend that does not
// answer does. Driven through the folder named by HALVANE_SANE_STUB_DIR:
// - every call appends its name ("init", "devices", "exit") as a line to DIR/calls, on entry;
// - a call whose name is a line of DIR/hang waits, before it returns, until DIR/release exists
//   (at most a minute).
// It offers one scanner, "stub:0".
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

struct Device
{
    const char *name;
    const char *vendor;
    const char *model;
    const char *type;
};

const Device Scanner {"stub:0", "Stand-in", "Hanging backend", "flatbed scanner"};
const Device *const Devices[] = {&Scanner, nullptr};

std::string stubFile(const char *name)
{
    const char *dir = std::getenv("HALVANE_SANE_STUB_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

void call(const std::string &name)
{
    std::ofstream(stubFile("calls"), std::ios::app) << name << '\n';
    std::ifstream hang(stubFile("hang"));
    bool hangs = false;
    for (std::string line; std::getline(hang, line);)
        hangs = hangs || line == name;
    for (int i = 0; hangs && i < 12000 && ::access(stubFile("release").c_str(), F_OK) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

extern "C" {

int sane_init(int *version, void * /*authorize*/)
{
    call("init");
    if (version)
        *version = 1;
    return 0;
}

int sane_get_devices(const Device ***list, int /*localOnly*/)
{
    call("devices");
    *list = const_cast<const Device **>(Devices);
    return 0;
}

void sane_exit()
{
    call("exit");
}

const char *sane_strstatus(int /*status*/)
{
    return "stand-in status";
}
}
