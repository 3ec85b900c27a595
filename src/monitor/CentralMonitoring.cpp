#include "monitor/CentralMonitoring.h"

#include "monitor/MariaDbConnection.h"
#include "platform/Clock.h"

namespace corvellan {

namespace {

const QString TaskCondition = QStringLiteral(" WHERE Id_backup = ? AND Hard_id = ? AND Nro_serie = ?");

/// A run whose archive was made: its end time becomes the task's last good backup.
bool archiveWasMade(int status)
{
    return status == 0 || status == 5;
}

QString resultado(const MonitoringRecord& record)
{
    if (!archiveWasMade(record.status))
        return QStringLiteral("1");
    return record.seOmitieronArchivos ? QStringLiteral("2") : QStringLiteral("0");
}

} // namespace

CentralMonitoring::CentralMonitoring(MonitoringAccount account, MonitoringSender sender, const Clock& clock)
    : m_account(std::move(account)), m_sender(std::move(sender)), m_clock(clock)
{
}

std::unique_ptr<MariaDbConnection> CentralMonitoring::open(const MonitoringServer& server,
                                                           QString* error) const
{
    if (server.host.isEmpty()) {
        if (error)
            *error = QStringLiteral("no monitoring server configured");
        return nullptr;
    }
    auto connection = std::make_unique<MariaDbConnection>();
    if (!connection->connect(server.host, server.port, m_account.user, m_account.password, m_account.database,
                             error))
        return nullptr;
    return connection;
}

MonitoringSend CentralMonitoring::EnviarMonitoreo(const MonitoringRecord& record, bool serviceProgram,
                                                  QString* error)
{
    if (m_sender.installationId.isEmpty() || m_sender.computerId.isEmpty()) {
        if (error)
            *error = QStringLiteral("no installation or computer identifier");
        return MonitoringSend::Failed;
    }

    std::unique_ptr<MariaDbConnection> connection = open(m_account.primary, error);
    if (!connection) {
        if (serviceProgram)
            return MonitoringSend::Failed;
        connection = open(m_account.secondary, error);
        if (!connection)
            return MonitoringSend::Unreachable;
    }

    const QVariantList task = {record.idBackup, m_sender.computerId, m_sender.installationId};
    const std::optional<qint64> count = connection->firstInteger(
        QStringLiteral("SELECT COUNT(*) FROM bkp_tareas") + TaskCondition, task, error);
    if (!count)
        return MonitoringSend::Failed;

    const QDateTime now = m_clock.now();
    const QVariant lastGood = archiveWasMade(record.status) ? QVariant(record.end) : QVariant();
    bool written = true;
    if (*count == 0) {
        written = connection->execute(
            QStringLiteral(
                "INSERT INTO bkp_tareas (Id_cliente, Id_backup, Nro_serie, Hard_id, Nombre_tarea, Nombre_pc, "
                "Control_en_horas, Fecha_alta, Activo, Ultimo_backup_ok) "
                "VALUES (0, ?, ?, ?, ?, ?, ?, ?, 1, ?)"),
            {record.idBackup, m_sender.installationId, m_sender.computerId, record.nombre,
             record.computerName, record.monitorearHs, now, lastGood},
            error);
    } else if (*count == 1) {
        const QString lastGoodColumn =
            archiveWasMade(record.status) ? QStringLiteral(", Ultimo_backup_ok = ?") : QString();
        QVariantList values = {record.nombre, record.computerName, record.monitorearHs};
        if (archiveWasMade(record.status))
            values << lastGood;
        written = connection->execute(QStringLiteral("UPDATE bkp_tareas SET Nombre_tarea = ?, Nombre_pc = ?, "
                                                     "Control_en_horas = ?") +
                                          lastGoodColumn + TaskCondition,
                                      values + task, error);
    }
    if (!written)
        return MonitoringSend::Failed;

    const std::optional<qint64> idTarea =
        connection->firstInteger(QStringLiteral("SELECT Id_bkp_tarea FROM bkp_tareas") + TaskCondition +
                                     QStringLiteral(" ORDER BY Id_bkp_tarea"),
                                 task, error);
    if (!idTarea)
        return MonitoringSend::Failed;

    const bool registered = connection->execute(
        QStringLiteral(
            "INSERT INTO bkp_registros (Id_bkp_tarea, Inicio_bkp, Fin_bkp, Total_archivos, "
            "Total_tamano_bytes, Tipo_backup, Nro_backup, Version, Nro_partes, Fecha_hora_registro, "
            "Resultado, Error) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {*idTarea, record.start, record.end, record.totalArchivos, qint64(record.tamanoKB),
         record.incremental ? QStringLiteral("Incremental") : QStringLiteral("Full"), record.nroBackup,
         m_sender.programVersion, record.totalPartes, now, resultado(record), record.status},
        error);
    return registered ? MonitoringSend::Sent : MonitoringSend::Failed;
}

} // namespace corvellan
