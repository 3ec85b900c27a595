#include "restore/HistoryCopy.h"

#include "catalogue/CatalogueDateTime.h"
#include "catalogue/TaskStore.h"
#include "copies/CopyFolder.h"

namespace corvellan {

HistoryCopy HistoryCopy::fromRow(const QVariantMap& row)
{
    const auto text = [&row](const char* column) { return row.value(QLatin1String(column)).toString(); };
    HistoryCopy copy;
    copy.idHistorial = text("Id_historial");
    copy.idBackup = text("Id_backup");
    copy.nroBackup = text("Nro_backup");
    copy.nombre = text("Nombre");
    copy.tipo = text("Tipo");
    copy.start = CatalogueDateTime::fromStored(row.value(QStringLiteral("Fecha_hora_inicio")));
    copy.destino = text("Destino");
    copy.nombrePc = text("Nombre_pc");
    copy.ruta = text("Ruta");
    copy.filename = text("Filename");
    copy.parts = row.value(QStringLiteral("Nro_partes")).toInt();
    copy.encrypted = TaskStore::isOn(row.value(QStringLiteral("Encriptar")));
    return copy;
}

bool HistoryCopy::onFtpSite() const
{
    return TaskStore::destinationOf(destino) == Task::Destination::Ftp;
}

QString HistoryCopy::archivePath() const
{
    if (TaskStore::destinationOf(destino) != Task::Destination::Folder)
        return {};
    QString reason;
    const QString folder = CopyFolder::build(ruta, nombrePc, nombre, nroBackup, filename, &reason);
    return folder.isEmpty() ? QString() : CopyFolder::join(folder, filename);
}

QString HistoryCopy::label() const
{
    return nombre + QStringLiteral(", copia ") + nroBackup;
}

} // namespace corvellan
