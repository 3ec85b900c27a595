#include "support/FakePowerControl.h"

namespace corvellan::test {

bool FakePowerControl::powerOff(QString* error)
{
    ++m_requests;
    if (m_refusal.isEmpty())
        return true;
    if (error)
        *error = m_refusal;
    return false;
}

} // namespace corvellan::test
