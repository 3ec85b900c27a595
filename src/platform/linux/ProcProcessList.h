#pragma once

#include "platform/ProcessList.h"

namespace corvellan {

/// Running processes as the proc file system lists them.
class ProcProcessList : public ProcessList
{
public:
    explicit ProcProcessList(QString procRoot = QStringLiteral("/proc"));

    bool ProcesoEnEjecucion(const QString& executableName) const override;

private:
    QString m_procRoot;
};

} // namespace corvellan
