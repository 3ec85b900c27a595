#pragma once

#include <QString>

#include <functional>

namespace corvellan {

class Clock;
struct ProcessState;

/// The trace log "BKP.dbg" in the working directory, shared by both programs: one line per message,
/// the file opened and closed for every line so the two processes can append in turn.
class TraceLog
{
public:
    static const QString FileName;

    TraceLog(const ProcessState& state, const Clock& clock);

    /// RegistrarTraza: appends one line whatever the level (callers test the level). False when the
    /// working directory is not known yet or the file cannot be written.
    bool RegistrarTraza(const QString& message) const;
    /// Writes the line when NivelDebug is at least `level`.
    void trace(int level, const QString& message) const;
    bool isEnabled(int level) const;

    /// The line as written, without its line end.
    QString formatLine(const QString& message) const;
    /// A box text, whose lines are broken, as the one line of a trace entry.
    static QString oneLine(const QString& text);
    /// Also hands every line to this function (the service program in a terminal echoes them).
    void setMirror(std::function<void(const QString&)> mirror) { m_mirror = std::move(mirror); }

private:
    const ProcessState& m_state;
    const Clock& m_clock;
    std::function<void(const QString&)> m_mirror;
};

} // namespace corvellan
