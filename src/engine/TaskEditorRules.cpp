/*
 * Turns the choices made in the task editor into the values stored for a task, and some stored
 * values back into choices. Schedule kinds, their list entries and captions are compared as exact
 * text, so the functions depend on each other's literals: a text changed in one list has to change
 * where it is tested. No function touches the catalogue or keeps state, apart from a constant size
 * table built on first use.
 */
#include "engine/TaskEditorRules.h"

#include <QDir>

#include "engine/Rounding.h"

namespace corvellan::TaskEditorRules {

QStringList programaciones()
{
    return {Horaria, Diaria, Semanal, Mensual};
}

// The monthly list stops at 28 because every month has that day. Any kind other than weekly and
// monthly, the hourly one included, gets the daily entries.
QStringList cadaDiaEntries(const QString& programacion)
{
    if (programacion == Semanal)
        return {QStringLiteral("Domingo"),   QStringLiteral("Lunes"),  QStringLiteral("Martes"),
                QStringLiteral("Miércoles"), QStringLiteral("Jueves"), QStringLiteral("Viernes"),
                QStringLiteral("Sábado")};
    if (programacion == Mensual) {
        QStringList days;
        for (int day = 1; day <= 28; ++day)
            days << QString::number(day) + QStringLiteral("º");
        return days;
    }
    return {QStringLiteral("Todos los días"), QStringLiteral("Solo días de semana"),
            QStringLiteral("Solo fines de semana")};
}

// The hours in the longest period of each kind: 168 is 7 × 24 and 744 is 31 × 24. Daily and
// unknown kinds share the 24 at the end.
int monitorearHs(const QString& programacion)
{
    if (programacion == Horaria)
        return 1;
    if (programacion == Semanal)
        return 168;
    if (programacion == Mensual)
        return 744;
    return 24;
}

int intervalMode(const QString& programacion)
{
    // The position in programaciones() decides the mode: Horaria at 0 gives 3 and Mensual at 3
    // gives 6. Reordering that list would change the modes.
    const int index = int(programaciones().indexOf(programacion));
    return index < 0 ? 0 : 3 + index;
}

// Builds the text from the values as given, without checking them: Semanal, Lunes, 08, 30, AM
// gives "Los días Lunes a las 08:30 AM". The hourly kind uses the minute alone, and an unknown
// kind gives an empty text.
QString programacionDetalle(const QString& programacion, const QString& cadaDia, const QString& hora,
                            const QString& minuto, const QString& ampm)
{
    if (programacion == Horaria)
        return QStringLiteral("A los ") + minuto + QStringLiteral(" minutos de cada hora");
    const QString at = QStringLiteral(" a las ") + hora + QLatin1Char(':') + minuto + QLatin1Char(' ') + ampm;
    if (programacion == Diaria) {
        if (cadaDia == QStringLiteral("Solo días de semana"))
            return QStringLiteral("Los días habiles") + at;
        if (cadaDia == QStringLiteral("Solo fines de semana"))
            return QStringLiteral("Los fines de semana") + at;
        return QStringLiteral("Todos los días") + at;
    }
    if (programacion == Semanal)
        return QStringLiteral("Los días ") + cadaDia + at;
    if (programacion == Mensual)
        return QStringLiteral("Todos los ") + cadaDia + QStringLiteral(" de cada mes,") + at;
    return {};
}

// The length test makes a bare ".zip" count as having no name, so it becomes ".zip.zip";
// "datos.ZIP" is returned unchanged.
QString filenameConZip(const QString& filename)
{
    // Only a real ".zip" ending counts: "copiazip" would otherwise stay a name the run refuses.
    if (filename.size() > 4 && filename.endsWith(QLatin1String(".zip"), Qt::CaseInsensitive))
        return filename;
    return filename + QStringLiteral(".zip");
}

const QList<VolumeSize>& volumeSizes()
{
    static const QList<VolumeSize> sizes = {
        {QStringLiteral("CD-ROM (650MB)"), 680000000},  {QStringLiteral("CD-ROM (700MB)"), 730000000},
        {QStringLiteral("PEN-DRIVE (1GB)"), 983000000}, {QStringLiteral("DVD-ROM (4.7GB)"), 4698000000},
        {QStringLiteral("Personalizado"), 0},
    };
    return sizes;
}

int volumeIndexFor(qint64 splitTamano)
{
    // The last entry is left out of the search because its 0 is a marker, not a size. A typed 730
    // MB is stored as 730000000 and therefore comes back as the second list entry.
    const int custom = int(volumeSizes().size()) - 1;
    for (int i = 0; i < custom; ++i)
        if (volumeSizes()[i].bytes == splitTamano)
            return i;
    return custom;
}

// A megabyte is 1000000 bytes here, as in splitTamano(). Halves go to the even number: 1500000
// shows 2, and so does 2500000.
qint64 customMegabytesFor(qint64 splitTamano)
{
    return roundHalfEven(double(splitTamano) / 1000000.0);
}

qint64 splitTamano(int volumeIndex, qint64 customMegabytes)
{
    const QList<VolumeSize>& sizes = volumeSizes();
    // An index of -1, as for no selection, is treated like the last entry and uses the typed size.
    if (volumeIndex >= 0 && volumeIndex < sizes.size() - 1)
        return sizes[volumeIndex].bytes;
    return customMegabytes * 1000000;
}

QString folderInfo(const QString& optionCode, const QString& masks)
{
    if (optionCode == QLatin1String("Include"))
        return QStringLiteral("Incluir (") + masks + QLatin1Char(')');
    if (optionCode == QLatin1String("Exclude"))
        return QStringLiteral("Excluir (") + masks + QLatin1Char(')');
    return QStringLiteral("Todos los Archivos (*.*)");
}

ItemRow folderItem(const QString& path, const QString& optionCode, const QString& masks,
                   bool includeSubfolders)
{
    // Any code other than the two masked ones is stored as "AllFiles" with "*.*", whatever masks
    // came with it, which agrees with the text folderInfo() gives.
    const bool masked = optionCode == QLatin1String("Include") || optionCode == QLatin1String("Exclude");
    return {QStringLiteral("Carpeta"),
            path,
            folderInfo(optionCode, masks),
            masked ? optionCode : QStringLiteral("AllFiles"),
            masked ? masks : QStringLiteral("*.*"),
            includeSubfolders ? QStringLiteral("1") : QStringLiteral("0")};
}

// The name takes the place of the folder's info text, and the "0" for subfolders goes with the
// empty options.
ItemRow fileItem(const QString& path, const QString& name)
{
    return {QStringLiteral("Archivo"), path, name, QString(), QString(), QStringLiteral("0")};
}

QString itemPath(const QString& pickedPath)
{
    QString path = pickedPath;
    // The escaped literal is a colon and two backslashes, three characters, hence the 3 below:
    // C:\\datos becomes C:\datos. Later double backslashes are kept.
    const qsizetype at = path.indexOf(QStringLiteral(":\\\\"));
    if (at >= 0)
        path.replace(at, 3, QStringLiteral(":\\"));
    return path;
}

QString folderHoldingDestination(const QList<ItemRow>& items, const QString& destination)
{
    // Both sides are cleaned so that trailing separators and ".." parts do not hide a match.
    const QString target = QDir::cleanPath(destination);
    for (const ItemRow& item : items) {
        // Copies go into folders below the destination: only an item that takes subfolders reaches them.
        if (item.archivoOCarpeta != QLatin1String("Carpeta") || item.path.trimmed().isEmpty() ||
            item.incluirSubcarpetas != QLatin1String("1"))
            continue;
        const QString folder = QDir::cleanPath(item.path);
        // The added slash keeps /datos from matching /datos2 while /datos/copias still matches.
        // The root already ends in a slash; adding another would make "//" and match nothing. The
        // path is returned as stored, not cleaned.
        if (target == folder ||
            target.startsWith(folder == QLatin1String("/") ? folder : folder + QLatin1Char('/')))
            return item.path;
    }
    return {};
}

} // namespace corvellan::TaskEditorRules
