#pragma once

#include "platform/ProcessProbe.h"

#include <QMap>

namespace corvellan::test {

/// Processes as the test declares them; an identifier it never named belongs to no process.
class FakeProcessProbe : public ProcessProbe
{
public:
    Access probe(qint64 processId) const override { return m_processes.value(processId, Access::Gone); }

    void set(qint64 processId, Access access) { m_processes.insert(processId, access); }

private:
    QMap<qint64, Access> m_processes;
};

} // namespace corvellan::test
