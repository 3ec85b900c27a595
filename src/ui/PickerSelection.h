#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <utility>

namespace corvellan {

/// One row of the picker's selection table: a ticked file or folder.
struct PickerEntry
{
    static inline const QString Carpeta = QStringLiteral("Carpeta");
    static inline const QString Archivo = QStringLiteral("Archivo");

    /// `ITEM`: the entry's file name (last path component).
    QString item;
    /// `RUTA`: the entry's full path.
    QString ruta;
    /// `TIPO`: "Carpeta" or "Archivo".
    QString tipo;

    bool isFolder() const { return tipo == Carpeta; }
    bool operator==(const PickerEntry&) const = default;
};

/// The selection table of the picker: the ticked entries of every folder visited, in the order they were
/// ticked, each (`RUTA`, `TIPO`) pair at most once. It outlives the folder shown, which is how ticks
/// survive moving from folder to folder.
class PickerSelection
{
public:
    bool contains(const QString& ruta, const QString& tipo) const;
    /// Brings the table in line with an entry's tick: a ticked entry is added unless it is there already
    /// or its path is empty; an unticked one is removed.
    void setTicked(const PickerEntry& entry, bool ticked);
    const QList<PickerEntry>& rows() const { return m_rows; }
    void clear();

private:
    QList<PickerEntry> m_rows;
    // The rows are looked up on every repaint of the list; the set keeps that cheap in big selections.
    QSet<std::pair<QString, QString>> m_keys;
};

} // namespace corvellan
