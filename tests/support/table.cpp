/*
 * Turns a row's plain-words description into a test name of letters and digits only.
 */
#include "table.h"

#include <cctype>

namespace testsupport {

std::string identifier(const char *description)
{
    std::string name;
    bool wordStart = true;
    // Any other byte is dropped and capitalises what follows: "exit 2 times" gives "Exit2Times".
    for (const char *c = description; *c; ++c) {
        const auto ch = static_cast<unsigned char>(*c);
        if (!std::isalnum(ch)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? char(std::toupper(ch)) : char(ch);
        wordStart = false;
    }
    return name;
}

} // namespace testsupport
