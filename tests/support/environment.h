#pragma once

#include <QByteArray>

#include <optional>

namespace testsupport {

// Sets an environment variable (or, with no value, removes it) for the life of the object, and
// then puts back what was there, or its absence. set() changes it again in between.
class EnvironmentGuard
{
public:
    EnvironmentGuard(const char *name, const std::optional<QByteArray> &value);
    ~EnvironmentGuard();
    EnvironmentGuard(const EnvironmentGuard &) = delete;
    EnvironmentGuard &operator=(const EnvironmentGuard &) = delete;

    void set(const std::optional<QByteArray> &value);

private:
    const char *m_name;
    std::optional<QByteArray> m_saved;
};

} // namespace testsupport
