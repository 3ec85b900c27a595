#pragma once

#include "engine/TaskListing.h"

#include <QAbstractTableModel>

namespace corvellan {

/// The main window's task list: one row a task of the catalogue, in the order they were created.
class TaskTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Id,
        Activado,
        Nombre,
        Detalle,
        Proxima,
        Ultima,
        Resultado,
        ColumnCount
    };

    explicit TaskTableModel(QObject* parent = nullptr);

    /// `runningId` is the task whose run the window shows as running; it takes the running icon in place
    /// of the clock.
    void setRows(const QList<TaskListing::TaskRow>& rows, const QString& runningId);
    QString idBackup(int row) const;
    /// The row of the task; nothing listed under that Id gives -1.
    int rowOf(const QString& idBackup) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    /// The last result in the user's language: the kind, and for a failure its reason.
    static QString resultText(const LastRunResult& result);
    static QString resultIconName(LastRunResult::Kind kind);

private:
    QString iconName(const TaskListing::TaskRow& task) const;
    static QVariant resultCell(const TaskListing::TaskRow& task, int role);

    QList<TaskListing::TaskRow> m_rows;
    QString m_runningId;
};

} // namespace corvellan
