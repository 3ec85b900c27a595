#include "ui/HistoryTableModel.h"

#include "catalogue/TaskStore.h"
#include "ui/GridCells.h"

namespace corvellan {

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void HistoryTableModel::setRows(const QList<TaskListing::HistoryRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QString HistoryTableModel::idHistorial(int row) const
{
    return m_rows.value(row).idHistorial;
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryTableModel::iconData(const TaskListing::HistoryRow& run, int column, int role)
{
    if (column == Errores) {
        const QString icon = run.errores == QLatin1String("No")   ? QStringLiteral("tick")
                             : run.errores == QLatin1String("Si") ? QStringLiteral("warning")
                                                                  : QString();
        return GridCells::iconCell(icon, run.errores, role);
    }
    return GridCells::iconCell(TaskStore::isOn(run.encriptar) ? QStringLiteral("key") : QString(),
                               run.encriptar, role);
}

QString HistoryTableModel::shownText(const TaskListing::HistoryRow& run, int column)
{
    switch (column) {
    case Id:
        return run.idHistorial;
    case IdBackup:
        return run.idBackup;
    case Nro:
        return run.nroBackup;
    case Nombre:
        return run.nombre;
    case Tipo:
        return run.tipo;
    case Fecha:
        return GridCells::shownDateTime(run.fechaHoraInicio);
    case Duracion:
        return run.duracion;
    case Ruta:
        return run.ruta;
    case Archivos:
        return GridCells::withThousands(run.totalArchivos);
    case Tamano:
        return GridCells::withThousands(run.tamano);
    case Velocidad:
        return GridCells::withThousands(run.kbytesRate);
    case Filename:
        return run.filename;
    case Partes:
        // A copy in one piece has no parts to count.
        return run.nroPartes == QLatin1String("0") ? QString() : run.nroPartes;
    default:
        return {};
    }
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TaskListing::HistoryRow& run = m_rows.at(index.row());
    const int column = index.column();
    if (column == Errores || column == Encriptar)
        return iconData(run, column, role);
    if (role == Qt::DisplayRole)
        return shownText(run, column);
    if (role == Qt::TextAlignmentRole && (column == Archivos || column == Tamano || column == Velocidad))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    return {};
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Id:
        return QStringLiteral("Id_historial");
    case IdBackup:
        return QStringLiteral("Id_backup");
    case Errores:
    case Encriptar:
        return QStringLiteral(" ");
    case Nro:
        return tr("Nº");
    case Nombre:
        return tr("Nombre");
    case Tipo:
        return tr("Tipo");
    case Fecha:
        return tr("Fecha");
    case Duracion:
        return tr("Duración");
    case Ruta:
        return tr("Ruta");
    case Archivos:
        return tr("Archivos");
    case Tamano:
        return tr("Tamaño (Kb)");
    case Velocidad:
        return tr("Velocidad (Kb/Seg)");
    case Filename:
        return tr("Nombre del Archivo");
    case Partes:
        return tr("Partes");
    default:
        return {};
    }
}

} // namespace corvellan
