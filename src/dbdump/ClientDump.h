#pragma once

#include <QString>

namespace corvellan {

class DumpProgress;
class TraceLog;
struct ServerLogin;

/// The MySQL and PostgreSQL dumps, written by the servers' own dump tools: the database with its
/// routines, tables, data as INSERT statements that name their columns (many rows to a statement),
/// views and triggers (MySQL also events; PostgreSQL also domains, sequences, types and schemas). The
/// password goes to the tool in a file only its owner can read, never on the command line.
class ClientDump
{
public:
    enum class Engine
    {
        MySQL,
        PostgreSQL,
    };

    ClientDump(Engine engine, const TraceLog& trace, DumpProgress& progress);

    /// Connects (for the object count the progress needs): false when the login fails.
    bool conectar(const ServerLogin& login);
    /// Dumps the whole database into `path`, created anew; false when the tool fails.
    bool volcar(const ServerLogin& login, const QString& path);

    /// The tool's program name.
    QString program() const;
    /// The tool's arguments, without the password: the dump goes to `path`; `secretsFile` is the
    /// file that carries the password.
    QStringList arguments(const ServerLogin& login, const QString& path, const QString& secretsFile) const;
    /// The text of the file that carries the password.
    static QByteArray secretsText(Engine engine, const QString& password);

private:
    void onVerboseLine(const QString& line);

    Engine m_engine;
    const TraceLog& m_trace;
    DumpProgress& m_progress;
    int m_objectCount = 0;
    int m_objectNumber = 0;
};

} // namespace corvellan
