#pragma once

namespace corvellan {

class TraceLog;
struct MotorDbRow;

/// The trace lines (level 5) that describe the connection of a dump. No password is ever written:
/// the MS SQL connection string shows its Password item masked.
class ConnectionTrace
{
public:
    /// The lines of the MySQL and PostgreSQL dumps.
    static void clientDump(const TraceLog& trace, const MotorDbRow& row);
    /// The lines of the MS SQL, InterBase and Firebird backups.
    static void serverBackup(const TraceLog& trace, const MotorDbRow& row);
};

} // namespace corvellan
