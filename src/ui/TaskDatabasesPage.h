#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QTableWidget;

namespace corvellan {

class CorvellanCore;

/// The task editor's "Base de Datos" page: the databases a database task dumps. It works on the editor's
/// copy of the rows; the editor writes them to the catalogue when the task is accepted.
class TaskDatabasesPage : public QWidget
{
    Q_OBJECT

public:
    using EditDatabase = std::function<bool(QVariantMap& row)>;

    /// `editDatabase` is the editor's replaceable sheet, read each time a row is edited.
    TaskDatabasesPage(CorvellanCore& core, const EditDatabase& editDatabase, QWidget* parent = nullptr);

    /// Lists the task's databases, which the commands then change.
    void load(const QList<QVariantMap>& databases);
    bool hasDatabases() const { return !m_databases.isEmpty(); }
    /// The rows as the user has left them, passwords scrambled.
    const QList<QVariantMap>& databases() const { return m_databases; }

    void AgregarBaseDeDatosClick();
    void ModificarBaseDeDatosClick();
    void QuitarBaseDeDatosClick();

    QTableWidget* databaseGrid() const { return m_databaseGrid; }

private:
    void reloadDatabases();
    int currentRow() const;
    /// The sheet on `row`, its password plain while it is shown; false on cancel.
    bool editRow(QVariantMap& row, const QString& key);

    CorvellanCore& m_core;
    const EditDatabase& m_editDatabase;
    QTableWidget* m_databaseGrid = nullptr;
    QList<QVariantMap> m_databases;
};

} // namespace corvellan
