#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace corvellan {

/// The task editor's rules that need no window: the schedule lists and texts, the volume sizes, the
/// archive name and the values of an item row. The texts here are stored in the catalogue, so they stay
/// Spanish whatever the language of the windows.
namespace TaskEditorRules {

inline const QString Horaria = QStringLiteral("Horaria");
inline const QString Diaria = QStringLiteral("Diaria");
inline const QString Semanal = QStringLiteral("Semanal");
inline const QString Mensual = QStringLiteral("Mensual");

/// The four schedule kinds in the order "Programación..." offers them.
QStringList programaciones();
/// The entries of "Cada..." for a schedule kind.
QStringList cadaDiaEntries(const QString& programacion);
/// `Monitorear_hs` a new task gets for a schedule kind.
int monitorearHs(const QString& programacion);
/// The alarm's interval mode of a schedule kind (3 hours to 6 months); 0 for an unknown kind.
int intervalMode(const QString& programacion);

/// `Programacion_detalle`: the schedule as a sentence, from the stored values.
QString programacionDetalle(const QString& programacion, const QString& cadaDia, const QString& hora,
                            const QString& minuto, const QString& ampm);

/// `Filename` on acceptance: ".zip" appended unless it already ends in ".zip" (any case).
QString filenameConZip(const QString& filename);

/// One entry of the volume size list.
struct VolumeSize
{
    QString caption;
    /// Bytes; 0 for "Personalizado", whose size is typed.
    qint64 bytes;
};
/// The list of " Tamaño máximo de Archivo comprimido", "Personalizado" last.
const QList<VolumeSize>& volumeSizes();
/// The entry to select for a stored `Split_tamano`: the entry of that value, else "Personalizado".
int volumeIndexFor(qint64 splitTamano);
/// The custom size in MB shown for a stored `Split_tamano` (rounded, halves to even).
qint64 customMegabytesFor(qint64 splitTamano);
/// `Split_tamano` of a list entry, or of the custom size in MB for "Personalizado".
qint64 splitTamano(int volumeIndex, qint64 customMegabytes);

/// The values of one `filesandfolders` row.
struct ItemRow
{
    QString archivoOCarpeta;
    QString path;
    QString info;
    QString opcionesDeCarpeta;
    QString filtroDeCarpeta;
    QString incluirSubcarpetas;

    bool operator==(const ItemRow&) const = default;
};
/// A folder item: `optionCode` "AllFiles", "Include" or "Exclude" with its masks.
ItemRow folderItem(const QString& path, const QString& optionCode, const QString& masks,
                   bool includeSubfolders);
/// The first folder item taking subfolders that holds `destination` (itself or any folder below it), or
/// empty: copies kept there are left out of the task's own listing, which users should know.
QString folderHoldingDestination(const QList<ItemRow>& items, const QString& destination);
/// A file item; `name` is the file name as the picker gives it.
ItemRow fileItem(const QString& path, const QString& name);
/// The `Info` a folder gets for its options.
QString folderInfo(const QString& optionCode, const QString& masks);
/// A picked path as the item list holds it: the first ":\\" becomes ":\".
QString itemPath(const QString& pickedPath);

} // namespace TaskEditorRules
} // namespace corvellan
