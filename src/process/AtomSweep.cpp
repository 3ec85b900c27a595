#include "process/AtomSweep.h"

#include "platform/AtomTable.h"
#include "platform/ProcessProbe.h"
#include "process/TraceLog.h"

#include <QStringList>

namespace corvellan {

namespace {

constexpr int TraceLevel = 6;
constexpr int ProcessIdDigits = 8;

bool isHexDigits(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

} // namespace

const QString AtomSweep::FrameworkName = QStringLiteral("Qt");

AtomSweep::AtomSweep(AtomTable& atoms, const ProcessProbe& processes, const TraceLog& trace)
    : m_atoms(atoms), m_processes(processes), m_trace(trace)
{
}

std::optional<quint32> AtomSweep::candidateProcessId(const QString& name)
{
    static const QStringList prefixes = {QStringLiteral("ControlOfs"), QStringLiteral("WndProcPtr"),
                                         QStringLiteral("DlgInstancePtr"), FrameworkName};
    bool prefixed = false;
    for (const QString& prefix : prefixes)
        prefixed = prefixed || name.startsWith(prefix);
    if (!prefixed || name.size() <= ProcessIdDigits)
        return std::nullopt;
    // Checked by hand: the number conversion would also take a sign, a "0x" or blanks.
    const QStringView digits = QStringView(name).right(ProcessIdDigits);
    if (!isHexDigits(digits))
        return std::nullopt;
    return digits.toUInt(nullptr, 16);
}

void AtomSweep::trace(const QString& line) const
{
    m_trace.trace(TraceLevel, line);
}

AtomSweep::Counters AtomSweep::BarrerAtomos()
{
    Counters counters;
    trace(QStringLiteral("Searching Global Atom Table..."));
    for (int atom = AtomTable::FirstAtom; atom <= AtomTable::LastAtom; ++atom) {
        const std::optional<QString> name = m_atoms.name(atom);
        if (!name)
            continue;
        const QString shown = name->left(AtomTable::MaxNameLength);
        const std::optional<quint32> processId = candidateProcessId(shown);
        if (processId)
            sweepCandidate(atom, shown, *processId, counters);
    }
    trace(QStringLiteral("Scan complete:"));
    trace(QStringLiteral("- ") + FrameworkName + QStringLiteral(" Processes: ") +
          QString::number(counters.candidates));
    trace(QStringLiteral("  - Active: ") + QString::number(counters.active));
    trace(QStringLiteral("  - Removed: ") + QString::number(counters.removed));
    trace(QStringLiteral("  - Not Removed: ") + QString::number(counters.notRemoved));
    trace(QStringLiteral("  - Unknown: ") + QString::number(counters.undetermined));
    return counters;
}

void AtomSweep::sweepCandidate(int atom, const QString& name, quint32 processId, Counters& counters)
{
    ++counters.candidates;
    trace(QStringLiteral("AtomName: ") + name + QStringLiteral(" - ProcID: ") + QString::number(processId) +
          QStringLiteral(" - Atom Nº: ") + QString::number(atom));
    switch (m_processes.probe(processId)) {
    case ProcessProbe::Access::Open:
        ++counters.active;
        trace(QStringLiteral("- Process is active! Program: "));
        break;
    case ProcessProbe::Access::Gone: {
        QString error;
        if (m_atoms.remove(atom, &error)) {
            ++counters.removed;
            trace(
                QStringLiteral("- LEAK! Atom was removed from Global Atom Table because ProcID is not active "
                               "anymore!"));
        } else {
            ++counters.notRemoved;
            trace(QStringLiteral("- Atom was not removed from Global Atom Table because function "
                                 "\"GlobalDeleteAtom\" has failed! Reason: ") +
                  error);
        }
        break;
    }
    case ProcessProbe::Access::Unknown:
        ++counters.undetermined;
        trace(QStringLiteral(
            "- Could not get information about the process and the Atom will not be removed!"));
        break;
    }
}

} // namespace corvellan
