/*
 * Restores an environment variable to how it was, absence included. The constructor records
 * whether and how the variable was set before set() applies the new value. The destructor then
 * hands that record back to set(), so a variable that was unset before is removed again.
 */
#include "environment.h"

#include <QtGlobal>

namespace testsupport {

EnvironmentGuard::EnvironmentGuard(const char *name, const std::optional<QByteArray> &value)
    : m_name(name)
{
    if (qEnvironmentVariableIsSet(name))
        m_saved = qgetenv(name);
    set(value);
}

EnvironmentGuard::~EnvironmentGuard()
{
    set(m_saved);
}

void EnvironmentGuard::set(const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(m_name, *value);
    else
        qunsetenv(m_name);
}

} // namespace testsupport
