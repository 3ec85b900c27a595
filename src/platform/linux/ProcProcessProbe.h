#pragma once

#include "platform/ProcessProbe.h"

#include <QString>

namespace corvellan {

/// Probes a process through the proc file system: its directory tells whether it exists, and whether
/// its environment can be opened tells whether we may read its memory (the same ptrace check guards both).
class ProcProcessProbe : public ProcessProbe
{
public:
    explicit ProcProcessProbe(QString procRoot = QStringLiteral("/proc"));

    Access probe(qint64 processId) const override;

private:
    QString m_procRoot;
};

} // namespace corvellan
