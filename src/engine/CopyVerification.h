#pragma once

#include "process/ShownAndLogged.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <string>

namespace corvellan {

class RunContext;

/// What reading a delivered copy back found.
struct CopyCheck
{
    bool good = false;
    bool cancelled = false;
    /// Entries read whole, and their bytes.
    int entries = 0;
    qint64 bytes = 0;
    /// One text per fault, naming the entry or the volume and what is wrong with it: the log and the mail
    /// take it in the log language, the run's stored result in Spanish.
    QList<ShownAndLogged> faults;
};

/// Reads a delivered copy back from where it was delivered: every volume, every entry, CRC and
/// authentication codes checked, nothing written. The reading is a byte phase of the run's progress and
/// stops at the run's cancel.
class CopyVerification
{
public:
    explicit CopyVerification(RunContext& run);

    /// The archive at `archivePath`, with its volumes beside it.
    CopyCheck verify(const QString& archivePath, const std::string& password);

    /// Two readers keep a disk busy without making a small machine crawl.
    static constexpr int Threads = 2;

private:
    RunContext& m_run;
};

} // namespace corvellan
