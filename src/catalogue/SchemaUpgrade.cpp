#include "catalogue/SchemaUpgrade.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/CatalogueSchema.h"
#include "catalogue/Configuracion.h"
#include "catalogue/Identifiers.h"
#include "catalogue/SettingsStore.h"
#include "catalogue/SqliteDatabase.h"

#include <QDir>
#include <QFile>

#include <memory>

namespace corvellan {

const QString SchemaUpgrade::FailureMessage =
    QStringLiteral("No se puede validar la \"Base de Datos\". Revise los Permisos.\nSi el problema persiste, "
                   "consulte con el \"Administrador del Sistema\".");

namespace {
const QString LegacyIniName = QStringLiteral("cvbackup.ini");
const QString MigratedIniName = QStringLiteral("cvbackup.ini.mig");
} // namespace

/// One upgrade step: when it is due, and what it does. `lines` collects the trace lines, written only
/// once the step is committed.
struct SchemaUpgrade::Step
{
    std::function<bool(QString*)> isDue;
    std::function<bool(QStringList& lines, QString*)> apply;
};

SchemaUpgrade::SchemaUpgrade(SqliteDatabase& db, SettingsStore& settings, Configuracion& record,
                             QString workingDirectory, TraceFunction trace)
    : m_db(db), m_settings(settings), m_record(record), m_workingDirectory(std::move(workingDirectory)),
      m_trace(std::move(trace))
{
}

bool SchemaUpgrade::tableExists(const QString& table, QString* error) const
{
    const std::optional<QVariant> count = m_db.scalar(
        QStringLiteral("SELECT count(*) AS Existe FROM sqlite_master WHERE type='table' AND name=?"), {table},
        error);
    return count && count->toLongLong() > 0;
}

bool SchemaUpgrade::columnExists(const QString& table, const QString& column, QString* error) const
{
    std::unique_ptr<SqliteQuery> rows =
        m_db.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}, error);
    if (!rows)
        return false;
    while (rows->next()) {
        if (rows->value(0).toString() == column)
            return true;
    }
    return false;
}

bool SchemaUpgrade::execAll(const QStringList& statements, const QStringList& linesAfterEach,
                            QStringList& lines, QString* error)
{
    for (int i = 0; i < statements.size(); ++i) {
        if (!m_db.exec(statements.at(i), error))
            return false;
        if (i < linesAfterEach.size() && !linesAfterEach.at(i).isEmpty())
            lines << linesAfterEach.at(i);
    }
    return true;
}

bool SchemaUpgrade::createTable(const QString& table, QString* error)
{
    return m_db.exec(CatalogueSchema::createStatement(*CatalogueSchema::table(table), true), error);
}

bool SchemaUpgrade::createSettingsTable(QStringList& lines, QString* error)
{
    if (!createTable(QStringLiteral("sys_config"), error))
        return false;
    lines << QStringLiteral("Se agrego tabla 1.1 Modif. v.1.2.7.88");
    const std::optional<int> id =
        Identifiers::ProximoId(m_db, QStringLiteral("sys_config"), QStringLiteral("Id_config"), error);
    if (!id || !m_db.exec(QStringLiteral("INSERT INTO sys_config (Id_config) VALUES (?)"), {*id}, error))
        return false;
    lines << QStringLiteral("Se agrego registro 1.2 Modif. v.1.2.7.88");
    Configuracion imported;
    if (!m_settings.ImportarIni(QDir(m_workingDirectory).filePath(LegacyIniName), imported, error))
        return false;
    lines << QStringLiteral("Se Leyó 1.3 Modif. v.1.2.7.88");
    if (!m_settings.GuardarConfiguracion(imported, error))
        return false;
    lines << QStringLiteral("Se Guardó 1.4 Modif. v.1.2.7.88");
    if (!m_settings.CargarConfiguracion(imported, error))
        return false;
    lines << QStringLiteral("Se Leyó 1.5 Modif. v.1.2.7.88");
    m_record = imported;
    m_legacyIniImported = true;
    return true;
}

bool SchemaUpgrade::numberUnnumberedDatabases(QString* error)
{
    // An empty text would count as the highest identifier (SQLite orders text after numbers) and make
    // MAX()+1 give 1, so empty texts become NULL before any number is given.
    if (!m_db.exec(QStringLiteral("UPDATE motordb SET Id_motordb = NULL WHERE Id_motordb = ''"), error))
        return false;
    // Rows are numbered one at a time: each new number must see the one given before it.
    for (;;) {
        const std::optional<QVariant> rowid = m_db.scalar(
            QStringLiteral("SELECT rowid FROM motordb WHERE Id_motordb IS NULL ORDER BY rowid LIMIT 1"), {},
            error);
        if (!rowid)
            return false;
        if (rowid->isNull())
            return true;
        const std::optional<int> id =
            Identifiers::ProximoId(m_db, QStringLiteral("motordb"), QStringLiteral("Id_motordb"), error);
        if (!id || !m_db.exec(QStringLiteral("UPDATE motordb SET Id_motordb = ? WHERE rowid = ?"),
                              {*id, *rowid}, error))
            return false;
    }
}

bool SchemaUpgrade::runStep(const Step& step, QString* error)
{
    WriteTransaction transaction(m_db);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    QString testError;
    const bool due = step.isDue(&testError);
    if (!testError.isEmpty()) {
        if (error)
            *error = testError;
        return false;
    }
    if (!due)
        return true;
    QStringList lines;
    if (!step.apply(lines, error) || !transaction.commit(error))
        return false;
    for (const QString& line : lines)
        m_trace(line);
    return true;
}

bool SchemaUpgrade::VerificarEstructura(QString* error)
{
    auto tableMissing = [this](const char* table) {
        return [this, table](QString* e) { return !tableExists(QLatin1String(table), e); };
    };
    auto columnMissing = [this](const char* table, const char* column) {
        return [this, table, column](QString* e) {
            return !columnExists(QLatin1String(table), QLatin1String(column), e);
        };
    };
    auto statements = [this](QStringList sql, QStringList after) {
        return [this, sql, after](QStringList& lines, QString* e) { return execAll(sql, after, lines, e); };
    };
    const QString v89 = QStringLiteral("Se modificaron registros 1.%1 Modif. v.1.2.7.89");

    const QList<Step> steps = {
        // 1
        {tableMissing("sys_config"),
         [this](QStringList& lines, QString* e) { return createSettingsTable(lines, e); }},
        // 2
        {tableMissing("appl_to_close"),
         [this](QStringList& lines, QString* e) {
             if (!createTable(QStringLiteral("appl_to_close"), e))
                 return false;
             lines << QStringLiteral("Se agrego tabla 2 Modif. v.1.2.7.88");
             return true;
         }},
        // 3
        {columnMissing("backups", "Monitorear_hs"),
         statements({QStringLiteral("ALTER TABLE backups ADD Monitorear_hs INTEGER"),
                     QStringLiteral("UPDATE backups SET Monitorear_hs = 0"),
                     QStringLiteral("UPDATE backups SET Monitorear_hs = 12 WHERE Programacion='Horaria'"),
                     QStringLiteral("UPDATE backups SET Monitorear_hs = 24 WHERE Programacion='Diaria'"),
                     QStringLiteral("UPDATE backups SET Monitorear_hs = 168 WHERE Programacion='Semanal'"),
                     QStringLiteral("UPDATE backups SET Monitorear_hs = 744 WHERE Programacion='Mensual'")},
                    {QStringLiteral("Se agrego campo 1.1 Modif. v.1.2.7.89"), v89.arg(2), v89.arg(3),
                     v89.arg(4), v89.arg(5), v89.arg(6)})},
        // 4
        {columnMissing("motordb", "TipoConexion"),
         statements({QStringLiteral("ALTER TABLE motordb ADD TipoConexion INTEGER"),
                     QStringLiteral("UPDATE motordb SET TipoConexion = 2")},
                    {QStringLiteral("Se agrego campo 1.1 Modif. v.1.2.7.93"),
                     QStringLiteral("Se agrego campo 1.2 Modif. v.1.2.7.93")})},
        // 5
        {columnMissing("motordb", "Verbose"),
         statements({QStringLiteral("ALTER TABLE motordb ADD Verbose BLOB")},
                    {QStringLiteral("Se actualizaron registros 2.1 Modif. v.1.2.7.93")})},
        // 6
        {columnMissing("motordb", "ConnectionString"),
         statements({QStringLiteral("ALTER TABLE motordb ADD ConnectionString VARCHAR(250)"),
                     QStringLiteral("UPDATE motordb SET ConnectionString = ''")},
                    {QStringLiteral("Se agrego campo 1.1 Modif. v.1.2.7.94"),
                     QStringLiteral("Se actualizaron registros 1.2 Modif. v.1.2.7.94")})},
        // 7
        {columnMissing("motordb", "AuthWindows"),
         statements({QStringLiteral("ALTER TABLE motordb ADD AuthWindows INTEGER"),
                     QStringLiteral("UPDATE motordb SET AuthWindows = 0")},
                    {QStringLiteral("Se agrego campo 1.1 Modif. v.1.2.7.95"),
                     QStringLiteral("Se actualizaron registros 1.2 Modif. v.1.2.7.95")})},
        // 8
        {[](QString*) { return true; },
         [this](QStringList&, QString* e) { return numberUnnumberedDatabases(e); }},
        // 9
        {columnMissing("backups", "ReiniciarAppl"),
         statements({QStringLiteral("ALTER TABLE backups ADD ReiniciarAppl INTEGER"),
                     QStringLiteral("UPDATE backups SET ReiniciarAppl = 0")},
                    {QStringLiteral("Se agrego campo 1.1 Modif. v.1.2.7.98"),
                     QStringLiteral("Se actualizaron registros 1.2 Modif. v.1.2.7.98")})},
        // 10
        {tableMissing("registro_local"),
         [this](QStringList& lines, QString* e) {
             if (!createTable(QStringLiteral("registro_local"), e))
                 return false;
             lines << QStringLiteral("Se agrego tabla 1 Modif. v.1.2.7.100");
             return true;
         }},
        // 11
        {columnMissing("incrementales", "Actualizar_fecha"),
         statements({QStringLiteral("ALTER TABLE incrementales ADD Actualizar_fecha INTEGER"),
                     QStringLiteral("UPDATE incrementales SET Actualizar_fecha = 0")},
                    {QStringLiteral("Se agrego campo 1.1 Modif. v.1.2.7.104"),
                     QStringLiteral("Se actualizaron registros 1.2 Modif. v.1.2.7.104")})},
        // 12
        {columnMissing("incrementales", "Tamano"),
         [this](QStringList& lines, QString* e) { return keepIncrementalSizesAndUtcTimes(lines, e); }},
        // 13
        {[this](QString* e) { return !reached(OrphanRowsRemoved, e); },
         [this](QStringList& lines, QString* e) { return removeRowsOfDeletedTasks(lines, e); }},
        // 14
        {columnMissing("backups", "Ultimo_resultado"),
         statements({QStringLiteral("ALTER TABLE backups ADD Ultimo_resultado VARCHAR(255)"),
                     QStringLiteral("ALTER TABLE backups ADD Fecha_ultimo_resultado DATETIME")},
                    {QString(), QStringLiteral("Se agregaron los campos Ultimo_resultado y "
                                               "Fecha_ultimo_resultado a backups")})},
        // 15
        {[this](QString* e) { return !verificationColumnsPresent(e); },
         [this](QStringList& lines, QString* e) { return addVerificationColumns(lines, e); }},
        // 16: an older task, without the value, keeps reaching its site with plain FTP.
        {columnMissing("backups", "ProtocoloFtp"),
         statements({QStringLiteral("ALTER TABLE backups ADD ProtocoloFtp VARCHAR(20)")},
                    {QStringLiteral("Se agregó el campo ProtocoloFtp a backups")})},
        // 17: the logs of an existing installation stay in Spanish.
        {columnMissing("sys_config", "LOG_Idioma"),
         statements({QStringLiteral("ALTER TABLE sys_config ADD LOG_Idioma VARCHAR(2)"),
                     QStringLiteral("UPDATE sys_config SET LOG_Idioma = 'es'")},
                    {QStringLiteral("Se agregó el campo LOG_Idioma a sys_config"),
                     QStringLiteral("Se actualizaron registros de sys_config")})},
    };

    for (const Step& step : steps) {
        if (!runStep(step, error))
            return false;
        if (m_legacyIniImported) {
            m_legacyIniImported = false;
            migrateLegacyIni();
        }
    }
    return true;
}

bool SchemaUpgrade::verificationColumnsPresent(QString* error) const
{
    for (const auto& [table, column] : verificationColumns()) {
        if (!columnExists(table, column, error))
            return false;
    }
    return true;
}

const QList<std::pair<QString, QString>>& SchemaUpgrade::verificationColumns()
{
    static const QList<std::pair<QString, QString>> columns = {
        {QStringLiteral("sys_config"), QStringLiteral("Verificar_copias")},
        {QStringLiteral("backups"), QStringLiteral("Verificar")},
        {QStringLiteral("backups"), QStringLiteral("Ultima_verificada")},
        {QStringLiteral("historial"), QStringLiteral("Verificada")},
    };
    return columns;
}

bool SchemaUpgrade::addVerificationColumns(QStringList& lines, QString* error)
{
    // sys_config may already have its column: a catalogue whose settings table was made by this program
    // gets it from the table's definition.
    for (const auto& [table, column] : verificationColumns()) {
        QString testError;
        if (columnExists(table, column, &testError))
            continue;
        if (!testError.isEmpty()) {
            if (error)
                *error = testError;
            return false;
        }
        const CatalogueSchema::Table* definition = CatalogueSchema::table(table);
        QString type;
        for (const CatalogueSchema::Column& c : definition->columns) {
            if (c.name == column)
                type = c.declaredType;
        }
        if (!m_db.exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD ") + column +
                           QLatin1Char(' ') + type,
                       error))
            return false;
        // Installations that had no such setting verify their copies from now on, as new ones do.
        if (column == QLatin1String("Verificar_copias") &&
            !m_db.exec(QStringLiteral("UPDATE sys_config SET Verificar_copias = '1'"), error))
            return false;
    }
    lines << QStringLiteral("Se agregaron los campos de verificación de copias");
    return true;
}

bool SchemaUpgrade::keepIncrementalSizesAndUtcTimes(QStringList& lines, QString* error)
{
    if (!execAll(
            {QStringLiteral("ALTER TABLE incrementales ADD Tamano INTEGER"),
             QStringLiteral("ALTER TABLE incrementales ADD Tamano_listado INTEGER")},
            {QStringLiteral("Se agregaron los campos Tamano y Tamano_listado a incrementales"), QString()},
            lines, error))
        return false;
    // Each local time is read once, in the zone the machine has now, and its rows are rewritten in one
    // statement through a map, so that no row is converted twice when a new value equals an old one.
    std::unique_ptr<SqliteQuery> stored = m_db.query(
        QStringLiteral("SELECT DISTINCT Fecha FROM incrementales WHERE Fecha IS NOT NULL"), {}, error);
    if (!stored)
        return false;
    QList<std::pair<QVariant, QString>> conversions;
    const QDateTime zeroDate = CatalogueDateTime::fromDayNumber(0);
    while (stored->next()) {
        const QDateTime local = CatalogueDateTime::fromStored(stored->value(0));
        if (local.isValid() && local > zeroDate)
            conversions.append({stored->value(0), CatalogueDateTime::toStoredUtc(local)});
    }
    if (stored->hasError()) {
        if (error)
            *error = stored->error();
        return false;
    }
    stored.reset();
    if (!m_db.exec(QStringLiteral("CREATE TEMP TABLE fecha_utc (Anterior, Nueva)"), {}, error))
        return false;
    for (const auto& [before, after] : std::as_const(conversions))
        if (!m_db.exec(QStringLiteral("INSERT INTO fecha_utc VALUES (?, ?)"), {before, after}, error))
            return false;
    if (!m_db.exec(
            QStringLiteral("UPDATE incrementales SET Fecha = (SELECT Nueva FROM fecha_utc WHERE Anterior = "
                           "incrementales.Fecha) WHERE Fecha IN (SELECT Anterior FROM fecha_utc)"),
            {}, error) ||
        !m_db.exec(QStringLiteral("DROP TABLE fecha_utc"), {}, error))
        return false;
    lines << QStringLiteral("Se guardaron en UTC las fechas de incrementales");
    return true;
}

bool SchemaUpgrade::reached(int mark, QString* error) const
{
    const std::optional<QVariant> version = m_db.scalar(QStringLiteral("PRAGMA user_version"), {}, error);
    return version && version->toInt() >= mark;
}

bool SchemaUpgrade::markReached(int mark, QString* error)
{
    // PRAGMA takes no bound parameter; the mark is one of our own constants.
    return m_db.exec(QStringLiteral("PRAGMA user_version = ") + QString::number(mark), {}, error);
}

bool SchemaUpgrade::removeRowsOfDeletedTasks(QStringList& lines, QString* error)
{
    // Deleting a task used to leave its items and incremental state behind, and the next new task takes
    // the freed identifier and with it those rows. This runs once only: later, items of a new task are
    // written before its task row, and a cleanup at every start could take them from an open editor.
    for (const char* table : {"filesandfolders", "motordb", "incrementales"}) {
        if (!m_db.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table) +
                           QStringLiteral(" WHERE Id_backup IS NULL OR Id_backup NOT IN "
                                          "(SELECT Id_backup FROM backups WHERE Id_backup IS NOT NULL)"),
                       {}, error))
            return false;
    }
    if (!markReached(OrphanRowsRemoved, error))
        return false;
    lines << QStringLiteral("Se eliminaron los registros de tareas inexistentes");
    return true;
}

void SchemaUpgrade::migrateLegacyIni()
{
    // Renamed only once its settings are committed: a failed upgrade imports it again next time.
    const QDir dir(m_workingDirectory);
    if (!QFile::exists(dir.filePath(LegacyIniName)))
        return;
    if (!QFile::rename(dir.filePath(LegacyIniName), dir.filePath(MigratedIniName)))
        m_trace(QStringLiteral("No se pudo renombrar %1 como %2").arg(LegacyIniName, MigratedIniName));
}

} // namespace corvellan
