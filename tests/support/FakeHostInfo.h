#pragma once

#include "platform/HostInfo.h"

namespace corvellan::test {

class FakeHostInfo : public HostInfo
{
public:
    /// "TESTHOST" until set.
    QString computerName() const override;
    void setComputerName(const QString& name);

private:
    QString m_computerName = QStringLiteral("TESTHOST");
};

} // namespace corvellan::test
