#pragma once

#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace corvellan::test {

/// A working directory of its own and a machine-settings file pointing at it, for starting the real
/// CorvellanSvc the way systemd would.
class ServiceSandbox
{
public:
    ServiceSandbox();

    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const;
    QString hklmPath() const { return file(QStringLiteral("hklm.ini")); }
    /// Where the programs started from here write their syslog entries (never the machine's log).
    QString syslogSocket() const { return file(QStringLiteral("syslog")); }
    /// Writes the machine settings: the working directory and the trace level.
    void writeMachineSettings(int traceLevel);
    void copyTemplate();

    /// The environment of a start by systemd (INVOCATION_ID set) or, when `bySystemd` is false, of a
    /// start from a terminal.
    QProcessEnvironment environment(bool bySystemd = true) const;
    /// Starts CorvellanSvc from the build with these arguments.
    void start(QProcess& process, const QStringList& arguments = {}, bool bySystemd = true) const;
    /// Starts the desktop program of the build on the offscreen platform, as started from a terminal.
    void startDesktop(QProcess& process, const QStringList& arguments = {}) const;

    /// The wall clock of the programs started from here after this call (libfaketime): they read it at
    /// every look, so a later call moves their clock at once, as a long run would.
    void setFakeNow(const QDateTime& now);
    /// Waits (up to a generous limit) until the trace log holds `occurrences` lines with this message.
    bool waitForTrace(const QString& message, int occurrences = 1, int timeoutMs = 60000) const;
    QStringList traceMessages() const;

    static QString serviceProgram();
    /// libfaketime's library, or empty when it is not installed.
    static QString fakeTimeLibrary();

private:
    QTemporaryDir m_dir;
    bool m_fakeClock = false;
};

/// Waits for a process that may hang; a hang is killed and reported as false.
bool endsInTime(QProcess& process);

} // namespace corvellan::test
