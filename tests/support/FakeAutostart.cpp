#include "support/FakeAutostart.h"

namespace corvellan::test {

bool FakeAutostart::setCommand(const QString& command)
{
    if (m_readOnly)
        return false;
    m_command = command;
    return true;
}

bool FakeAutostart::remove()
{
    if (m_readOnly)
        return m_command.isEmpty();
    m_command.clear();
    return true;
}

} // namespace corvellan::test
