#include "dbdump/DatabaseDump.h"

#include "catalogue/ConnectionString.h"
#include "catalogue/CredentialScrambler.h"
#include "catalogue/SqliteDatabase.h"
#include "dbdump/ClientDump.h"
#include "dbdump/ConnectionTrace.h"
#include "dbdump/DumpFileNames.h"
#include "dbdump/DumpProgress.h"
#include "dbdump/FirebirdService.h"
#include "dbdump/FreeTdsLogin.h"
#include "dbdump/MotorDbRow.h"
#include "dbdump/MsSqlBackup.h"
#include "dbdump/ServerLogin.h"
#include "process/RunContext.h"
#include "process/TraceLog.h"

#include <QDir>
#include <QFile>

#include <optional>

namespace corvellan {

namespace {

const QString NoConnection = QStringLiteral("No se pudo Conectar a la Base de Datos");
const QString NoFile = QStringLiteral("No se pudo Crear el Archivo DB");

std::optional<int> portNumber(const QString& puertoDB)
{
    bool ok = false;
    const int port = puertoDB.trimmed().toInt(&ok);
    if (!ok || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

/// A backup service's output that reports a failed backup.
bool isServiceError(const QString& line)
{
    return line.contains(QLatin1String("ERROR:"));
}

} // namespace

DatabaseDump::DatabaseDump(RunContext& run, const TraceLog& trace, SqliteDatabase& catalogue,
                           QString workingFolder, QString databaseKeyText)
    : m_run(run), m_trace(trace), m_catalogue(catalogue), m_workingFolder(std::move(workingFolder)),
      m_databaseKeyText(std::move(databaseKeyText))
{
}

QString DatabaseDump::CrearArchivoSQL(const QVariantMap& motordbRow, const QStringList& namesTaken)
{
    m_trace.trace(3, QStringLiteral("Inicio Crear Archivo SQL"));
    m_run.ui().setStatusPane(StatusPane::Step, QStringLiteral("Creando archivo SQL..."));
    if (m_run.CopiaCancelada()) {
        m_trace.trace(3, QStringLiteral("Backup Cancelado."));
        return {};
    }
    const MotorDbRow row = MotorDbRow::fromColumns(motordbRow);
    QString name;
    std::optional<QString> password = QString();
    if (!row.passDB.isEmpty())
        password = unscrambleCredential(row.passDB, CredentialKey::BaseDatos, m_databaseKeyText);
    if (!password) {
        m_trace.trace(1, NoConnection);
    } else if (row.motorDB == QLatin1String("MySQL") || row.motorDB == QLatin1String("PostgreSQL")) {
        name = volcarCliente(row, *password, namesTaken);
    } else if (row.motorDB == QLatin1String("InterBase") || row.motorDB == QLatin1String("Firebird")) {
        name = copiaServicio(row, *password, namesTaken);
    } else if (row.motorDB == QLatin1String("MS SQL")) {
        name = copiaMsSql(row, namesTaken);
    }
    m_trace.trace(3, QStringLiteral("Fin Crear Archivo SQL"));
    return name;
}

QString DatabaseDump::nombreDeArchivo(const MotorDbRow& row, const QStringList& namesTaken) const
{
    const QString name =
        DumpFileNames::nombreLibre(DumpFileNames::nombreArchivo(row.motorDB, row.nombreDB), namesTaken);
    if (!DumpFileNames::esNombrePlano(name)) {
        m_trace.trace(1, NoFile);
        return {};
    }
    return name;
}

QString DatabaseDump::volcarCliente(const MotorDbRow& row, const QString& password,
                                    const QStringList& namesTaken)
{
    const bool mysql = row.motorDB == QLatin1String("MySQL");
    const std::optional<int> port = portNumber(row.puertoDB);
    ConnectionTrace::clientDump(m_trace, row);
    if (!port) {
        m_trace.trace(1, NoConnection);
        return {};
    }
    const ServerLogin login{row.servidorDB, *port, row.userDB, password, row.nombreDB};
    DumpProgress progress(m_run.ui());
    ClientDump dump(mysql ? ClientDump::Engine::MySQL : ClientDump::Engine::PostgreSQL, m_trace, progress);
    if (!dump.conectar(login)) {
        m_trace.trace(1, NoConnection);
        return {};
    }
    m_run.ui().setPartialProgressParts(0, mysql ? 100 : 0);
    const QString name = nombreDeArchivo(row, namesTaken);
    if (name.isEmpty())
        return {};
    const QString path = QDir(m_workingFolder).filePath(name);
    if (!dump.volcar(login, path)) {
        m_trace.trace(1, NoFile);
        // A half-written dump is no copy of the database; it must not stay behind in the working folder.
        QFile::remove(path);
        return {};
    }
    progress.reset();
    return name;
}

QString DatabaseDump::copiaServicio(const MotorDbRow& row, const QString& password,
                                    const QStringList& namesTaken)
{
    const bool firebird = row.motorDB == QLatin1String("Firebird");
    QString server;
    if (firebird)
        server = row.puertoDB.trimmed().isEmpty()
                     ? row.servidorDB
                     : row.servidorDB + QLatin1Char('/') + row.puertoDB.trimmed();
    else
        server = DumpFileNames::servidorInterBase(row.servidorDB, row.puertoDB);
    const bool local = !firebird && row.tipoConexion == 1;
    ConnectionTrace::serverBackup(m_trace, row);

    UiPort& ui = m_run.ui();
    FirebirdService service;
    if (!service.attach(FirebirdService::serviceName(server, local), row.userDB, password)) {
        if (firebird)
            m_trace.trace(5, QStringLiteral("Database Error: ") + service.errorText());
        m_trace.trace(1, NoConnection + QLatin1Char(' ') + row.motorDB);
        return {};
    }
    if (firebird)
        m_trace.trace(5, QStringLiteral("Database Atached."));

    // The previous backup's line count is this one's estimate; with no usable history the bar cycles.
    const qsizetype previousLines = row.verbose.isEmpty() ? 0 : row.verbose.split(QLatin1Char('\n')).size();
    const bool cycling = previousLines < 101;
    const qint64 total = cycling ? 1000 : previousLines;
    ui.setPartialProgressParts(0, total);

    const QString name = nombreDeArchivo(row, namesTaken);
    bool failed = name.isEmpty();
    if (!failed) {
        const QString path = QDir(m_workingFolder).filePath(name);
        m_trace.trace(5,
                      QStringLiteral("Creando Archivo DUMP ") + row.motorDB + QStringLiteral("...") + name);
        QStringList lines;
        failed = !service.startBackup(row.nombreDB, path);
        qint64 done = 0;
        QString line;
        while (!failed && service.nextLine(line)) {
            lines << line;
            failed = isServiceError(line);
            ++done;
            if (cycling && done >= total)
                done = 0;
            ui.setPartialProgressParts(done, total);
            ui.processPendingEvents();
            if (m_run.CopiaCancelada()) {
                service.detach();
                break;
            }
        }
        if (!service.errorText().isEmpty()) {
            failed = true;
            m_trace.trace(5, QStringLiteral("Database Error: ") + service.errorText());
        }
        if (!failed)
            m_trace.trace(
                5, QStringLiteral("Archivo DUMP ") + row.motorDB + QLatin1Char(' ') + name +
                       (m_run.CopiaCancelada() ? QStringLiteral(" Cancelado.") : QStringLiteral(" Creado.")));
        service.detach();
        guardarVerbose(row, lines);
    }
    ui.setPartialProgressParts(total, total);
    if (failed) {
        m_trace.trace(1, QStringLiteral("Exception: ") + NoFile);
        return {};
    }
    return name;
}

QString DatabaseDump::copiaMsSql(const MotorDbRow& row, const QStringList& namesTaken)
{
    const std::optional<QString> plain =
        ConvertirPasswordConexion(row.connectionString, QStringLiteral("Desencriptar"), m_databaseKeyText);
    ConnectionTrace::serverBackup(m_trace, row);
    const FreeTdsLogin login = FreeTdsLogin::fromConnectionString(plain.value_or(QString()));
    QString error;
    if (!plain || !MsSqlBackup::probar(login, &error)) {
        m_trace.trace(1, NoConnection + QLatin1Char(' ') + row.motorDB);
        return {};
    }
    const QString name = nombreDeArchivo(row, namesTaken);
    if (name.isEmpty())
        return {};
    const QString path = QDir(m_workingFolder).filePath(name);
    QFile::remove(path);
    if (!MsSqlBackup::ejecutar(login, MsSqlBackup::sentencia(row.nombreDB, path), &error)) {
        m_trace.trace(1, QStringLiteral("Exception: ") + NoFile);
        m_trace.trace(1, QStringLiteral("Exception Class: FreeTDS"));
        m_trace.trace(1, QStringLiteral("Exception message: ") + error);
        return {};
    }
    return name;
}

void DatabaseDump::guardarVerbose(const MotorDbRow& row, const QStringList& lines)
{
    if (row.idMotorDb.isEmpty())
        return;
    QString error;
    // Only the next backup's progress estimate depends on it.
    if (!m_catalogue.exec(QStringLiteral("UPDATE motordb SET Verbose = ? WHERE Id_motordb = ?"),
                          {lines.join(QLatin1Char('\n')).toUtf8(), row.idMotorDb}, &error))
        m_trace.trace(1, QStringLiteral("No se pudo guardar la salida de la copia: ") + error);
}

} // namespace corvellan
