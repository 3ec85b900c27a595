#pragma once

#include "engine/TaskListing.h"

#include <QAbstractTableModel>

namespace corvellan {

/// The main window's run history: one row a run of the catalogue, the latest first.
class HistoryTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column
    {
        Id,
        IdBackup,
        Errores,
        Encriptar,
        Nro,
        Nombre,
        Tipo,
        Fecha,
        Duracion,
        Ruta,
        Archivos,
        Tamano,
        Velocidad,
        Filename,
        Partes,
        ColumnCount
    };

    explicit HistoryTableModel(QObject* parent = nullptr);

    void setRows(const QList<TaskListing::HistoryRow>& rows);
    QString idHistorial(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    static QString shownText(const TaskListing::HistoryRow& run, int column);
    static QVariant iconData(const TaskListing::HistoryRow& run, int column, int role);

    QList<TaskListing::HistoryRow> m_rows;
};

} // namespace corvellan
