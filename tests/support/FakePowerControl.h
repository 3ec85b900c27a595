#pragma once

#include "platform/PowerControl.h"

namespace corvellan::test {

/// Records power-off requests instead of powering off; can be told to refuse them.
class FakePowerControl : public PowerControl
{
public:
    bool powerOff(QString* error = nullptr) override;

    /// While set, requests fail with this reason.
    void refuseWith(const QString& reason) { m_refusal = reason; }
    int requests() const { return m_requests; }

private:
    QString m_refusal;
    int m_requests = 0;
};

} // namespace corvellan::test
