#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace corvellan {

class DumpProgress;
class RunContext;
class SqliteDatabase;
class TraceLog;
struct MotorDbRow;

/// CrearArchivoSQL: one database of a database task dumped into the working folder.
class DatabaseDump
{
public:
    /// `databaseKeyText` unscrambles the row's password.
    DatabaseDump(RunContext& run, const TraceLog& trace, SqliteDatabase& catalogue, QString workingFolder,
                 QString databaseKeyText);

    /// Dumps the database of one motordb row; the dump file's name (without folder), or empty when the
    /// dump failed, the run is being cancelled or the engine is unknown. A name in `namesTaken` (the
    /// dumps of the same run so far) is not used again: the dump gets a numbered name instead.
    QString CrearArchivoSQL(const QVariantMap& motordbRow, const QStringList& namesTaken);

private:
    QString volcarCliente(const MotorDbRow& row, const QString& password, const QStringList& namesTaken);
    QString copiaServicio(const MotorDbRow& row, const QString& password, const QStringList& namesTaken);
    QString copiaMsSql(const MotorDbRow& row, const QStringList& namesTaken);
    /// The dump file's name for the row, or empty (traced) when it would leave the working folder.
    QString nombreDeArchivo(const MotorDbRow& row, const QStringList& namesTaken) const;
    void guardarVerbose(const MotorDbRow& row, const QStringList& lines);

    RunContext& m_run;
    const TraceLog& m_trace;
    SqliteDatabase& m_catalogue;
    QString m_workingFolder;
    QString m_databaseKeyText;
};

} // namespace corvellan
