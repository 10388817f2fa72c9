#include "platform/base/testreset.h"

#include <utility>
#include <vector>

namespace platform {

namespace {

// Made on first use: registrations run during static initialisation, in no set order between
// files.
std::vector<std::function<void()>> &registered()
{
    static std::vector<std::function<void()>> resets;
    return resets;
}

} // namespace

void TestReset::add(std::function<void()> reset)
{
    registered().push_back(std::move(reset));
}

void TestReset::resetAll()
{
    for (const auto &reset : registered())
        reset();
}

} // namespace platform
