#include "monitor/MonitoringQueue.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/Identifiers.h"
#include "catalogue/SqliteDatabase.h"

namespace corvellan {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

bool MonitoringQueue::RegistrarMonitoreo(const MonitoringRecord& record, QString* error)
{
    WriteTransaction transaction(m_catalogue);
    if (!transaction.isActive()) {
        if (error)
            *error = transaction.error();
        return false;
    }
    const std::optional<int> idReg = Identifiers::ProximoId(m_catalogue, QStringLiteral("registro_local"),
                                                            QStringLiteral("Id_reg"), error);
    if (!idReg)
        return false;
    const bool stored = m_catalogue.exec(
        QStringLiteral(
            "INSERT INTO registro_local (Id_reg, Id_backup, Nro_backup, Nombre, Incremental, Hora_inicio, "
            "Hora_fin, Computer_name, Total_archivos, Tamano_archivo_zip, Se_omitieron_archivos, "
            "Total_partes_zip, Error, Monitorear_hs) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {*idReg, record.idBackup, record.nroBackup, record.nombre, flag(record.incremental),
         CatalogueDateTime::toStored(record.start), CatalogueDateTime::toStored(record.end),
         record.computerName, record.totalArchivos, qint64(record.tamanoKB), flag(record.seOmitieronArchivos),
         record.totalPartes, QString::number(record.status), record.monitorearHs},
        error);
    return stored && transaction.commit(error);
}

MonitoringRecord MonitoringQueue::fromRow(const QVariantMap& row)
{
    auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    MonitoringRecord record;
    record.idBackup = text("Id_backup");
    record.nroBackup = text("Nro_backup");
    record.nombre = text("Nombre");
    record.incremental = text("Incremental") == QLatin1String("1");
    record.start = CatalogueDateTime::fromStored(row.value(QStringLiteral("Hora_inicio")));
    record.end = CatalogueDateTime::fromStored(row.value(QStringLiteral("Hora_fin")));
    record.computerName = text("Computer_name");
    record.totalArchivos = row.value(QStringLiteral("Total_archivos")).toLongLong();
    record.tamanoKB = quint32(row.value(QStringLiteral("Tamano_archivo_zip")).toLongLong());
    record.seOmitieronArchivos = text("Se_omitieron_archivos") == QLatin1String("1");
    record.totalPartes = row.value(QStringLiteral("Total_partes_zip")).toInt();
    record.status = row.value(QStringLiteral("Error")).toInt();
    record.monitorearHs = row.value(QStringLiteral("Monitorear_hs")).toInt();
    return record;
}

} // namespace corvellan
