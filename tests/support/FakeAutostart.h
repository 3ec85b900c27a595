#pragma once

#include "platform/AutostartEntry.h"

namespace corvellan::test {

class FakeAutostart : public AutostartEntry
{
public:
    QString command() const override { return m_command; }
    bool setCommand(const QString& command) override;
    bool remove() override;

    /// While set, setCommand and remove fail and change nothing.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    QString m_command;
    bool m_readOnly = false;
};

} // namespace corvellan::test
