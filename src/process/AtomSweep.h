#pragma once

#include <QString>

#include <optional>

namespace corvellan {

class AtomTable;
class ProcessProbe;
class TraceLog;

/// BarrerAtomos: programs built on our framework register global atoms named after their process and
/// may leave them behind when they end. The sweep deletes those whose process is gone; everything it
/// finds goes to the trace log at level 6 and nothing to the user.
class AtomSweep
{
public:
    /// The framework whose programs register these atoms: the fourth prefix and the summary's label.
    static const QString FrameworkName;

    struct Counters
    {
        int candidates = 0;
        int active = 0;
        int removed = 0;
        int notRemoved = 0;
        int undetermined = 0;
    };

    AtomSweep(AtomTable& atoms, const ProcessProbe& processes, const TraceLog& trace);

    /// One full sweep of the table.
    Counters BarrerAtomos();

    /// The process identifier a candidate's name ends in: one of the prefixes, then eight hexadecimal
    /// digits at the end; nothing for any other name.
    static std::optional<quint32> candidateProcessId(const QString& name);

private:
    void sweepCandidate(int atom, const QString& name, quint32 processId, Counters& counters);
    void trace(const QString& line) const;

    AtomTable& m_atoms;
    const ProcessProbe& m_processes;
    const TraceLog& m_trace;
};

} // namespace corvellan
