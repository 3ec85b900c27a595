#include "support/FakeHostInfo.h"

namespace corvellan::test {

QString FakeHostInfo::computerName() const
{
    return m_computerName;
}

void FakeHostInfo::setComputerName(const QString& name)
{
    m_computerName = name;
}

} // namespace corvellan::test
