#pragma once

#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QTableWidget;

namespace corvellan {

class CorvellanCore;

/// The task editor's "Base de Datos" page: the databases a database task dumps. Each row is written to
/// the catalogue as soon as it is added, changed or removed.
class TaskDatabasesPage : public QWidget
{
    Q_OBJECT

public:
    using EditDatabase = std::function<bool(QVariantMap& row)>;

    /// `editDatabase` is the editor's replaceable sheet, read each time a row is edited.
    TaskDatabasesPage(CorvellanCore& core, const EditDatabase& editDatabase, QWidget* parent = nullptr);

    /// Lists the databases of the task `idBackup`, which the commands then act on.
    void load(const QString& idBackup);
    bool hasDatabases() const { return !m_databases.isEmpty(); }

    void AgregarBaseDeDatosClick();
    void ModificarBaseDeDatosClick();
    void QuitarBaseDeDatosClick();

    QTableWidget* databaseGrid() const { return m_databaseGrid; }

private:
    void reloadDatabases();
    int currentRow() const;

    CorvellanCore& m_core;
    const EditDatabase& m_editDatabase;
    QString m_idBackup;
    QTableWidget* m_databaseGrid = nullptr;
    QList<QVariantMap> m_databases;
};

} // namespace corvellan
