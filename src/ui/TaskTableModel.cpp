#include "ui/TaskTableModel.h"

#include "catalogue/TaskStore.h"
#include "ui/EngineTexts.h"
#include "ui/GridCells.h"
#include "ui/StoredValueTexts.h"

namespace corvellan {

TaskTableModel::TaskTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void TaskTableModel::setRows(const QList<TaskListing::TaskRow>& rows, const QString& runningId)
{
    beginResetModel();
    m_rows = rows;
    m_runningId = runningId;
    endResetModel();
}

QString TaskTableModel::idBackup(int row) const
{
    return m_rows.value(row).idBackup;
}

int TaskTableModel::rowOf(const QString& idBackup) const
{
    for (int row = 0; row < m_rows.size(); ++row)
        if (m_rows.at(row).idBackup == idBackup)
            return row;
    return -1;
}

int TaskTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TaskTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString TaskTableModel::iconName(const TaskListing::TaskRow& task) const
{
    if (!m_runningId.isEmpty() && task.idBackup == m_runningId)
        return QStringLiteral("running");
    return TaskStore::isOn(task.activado) ? QStringLiteral("clock") : QString();
}

QString TaskTableModel::resultText(const LastRunResult& result)
{
    switch (result.kind()) {
    case LastRunResult::Kind::Ok:
        return tr("OK");
    case LastRunResult::Kind::Warnings:
        return tr("Con advertencias");
    case LastRunResult::Kind::Failed:
        return tr("Falló: %1").arg(EngineTexts::translated(result.reason()));
    case LastRunResult::Kind::Cancelled:
        return tr("Cancelada");
    case LastRunResult::Kind::None:
        break;
    }
    return {};
}

QString TaskTableModel::resultIconName(LastRunResult::Kind kind)
{
    switch (kind) {
    case LastRunResult::Kind::Ok:
        return QStringLiteral("tick");
    case LastRunResult::Kind::Warnings:
        return QStringLiteral("warning");
    case LastRunResult::Kind::Failed:
        return QStringLiteral("cross");
    case LastRunResult::Kind::Cancelled:
        return QStringLiteral("stopped");
    case LastRunResult::Kind::None:
        break;
    }
    return {};
}

QVariant TaskTableModel::resultCell(const TaskListing::TaskRow& task, int role)
{
    const LastRunResult& result = task.ultimoResultado;
    if (result.kind() == LastRunResult::Kind::None)
        return {};
    if (role == Qt::DisplayRole) {
        const QString when = GridCells::shownDateTime(task.fechaUltimoResultado);
        return when.isEmpty() ? resultText(result) : when + QStringLiteral("  ") + resultText(result);
    }
    // A long reason does not fit the column: the whole text is one hover away.
    if (role == Qt::ToolTipRole)
        return resultText(result);
    return GridCells::iconCell(resultIconName(result.kind()), result.text(), role);
}

QVariant TaskTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const TaskListing::TaskRow& task = m_rows.at(index.row());
    if (index.column() == Activado)
        return GridCells::iconCell(iconName(task), task.activado, role);
    if (index.column() == Resultado)
        return resultCell(task, role);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Id:
        return task.idBackup;
    case Nombre:
        return task.nombre;
    case Detalle:
        return StoredValueTexts::scheduleDetail(task.programacion, task.cadaDia, task.aLasHora, task.aLasMin,
                                                task.aLasAmPm, task.programacionDetalle);
    case Proxima:
        return GridCells::shownDateTime(task.proximaTarea);
    case Ultima:
        return GridCells::shownDateTime(task.ultimaTarea);
    default:
        return {};
    }
}

QVariant TaskTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Id:
        return tr("Id");
    case Activado:
        return QStringLiteral(" ");
    case Nombre:
        return tr("Nombre");
    case Detalle:
        return tr("Detalle de la Programación");
    case Proxima:
        return tr("Próxima Tarea");
    case Ultima:
        return tr("Ultima Tarea Realizada");
    case Resultado:
        return tr("Resultado de la Ultima Tarea");
    default:
        return {};
    }
}

} // namespace corvellan
