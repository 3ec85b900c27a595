#include "ui/TaskDatabasesPage.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "engine/TaskEditorStore.h"
#include "platform/Platform.h"
#include "ui/MessageBoxes.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvellan {

TaskDatabasesPage::TaskDatabasesPage(CorvellanCore& core, const EditDatabase& editDatabase, QWidget* parent)
    : QWidget(parent), m_core(core), m_editDatabase(editDatabase)
{
    setObjectName(QStringLiteral("TabBaseDeDatos"));
    m_databaseGrid = new QTableWidget(0, 3, this);
    m_databaseGrid->setObjectName(QStringLiteral("GridBasesDeDatos"));
    m_databaseGrid->setHorizontalHeaderLabels({tr("Motor DB"), tr("Servidor"), tr("Base de Datos")});
    m_databaseGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_databaseGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_databaseGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_databaseGrid->horizontalHeader()->setStretchLastSection(true);
    connect(m_databaseGrid, &QTableWidget::cellDoubleClicked, this,
            &TaskDatabasesPage::ModificarBaseDeDatosClick);

    auto* agregar = new QPushButton(tr("Agregar"), this);
    agregar->setObjectName(QStringLiteral("BtnAgregarDB"));
    auto* modificar = new QPushButton(tr("Modificar"), this);
    modificar->setObjectName(QStringLiteral("BtnModificarDB"));
    auto* quitar = new QPushButton(tr("Quitar"), this);
    quitar->setObjectName(QStringLiteral("BtnQuitarDB"));
    connect(agregar, &QPushButton::clicked, this, &TaskDatabasesPage::AgregarBaseDeDatosClick);
    connect(modificar, &QPushButton::clicked, this, &TaskDatabasesPage::ModificarBaseDeDatosClick);
    connect(quitar, &QPushButton::clicked, this, &TaskDatabasesPage::QuitarBaseDeDatosClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(agregar);
    buttons->addWidget(modificar);
    buttons->addWidget(quitar);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_databaseGrid);
    layout->addLayout(buttons);
}

void TaskDatabasesPage::load(const QList<QVariantMap>& databases)
{
    m_databases = databases;
    reloadDatabases();
}

void TaskDatabasesPage::reloadDatabases()
{
    m_databaseGrid->setRowCount(int(m_databases.size()));
    for (int row = 0; row < m_databases.size(); ++row) {
        const QVariantMap& database = m_databases[row];
        int column = 0;
        for (const char* name : {"MotorDB", "ServidorDB", "NombreDB"})
            m_databaseGrid->setItem(row, column++,
                                    new QTableWidgetItem(database.value(QLatin1String(name)).toString()));
    }
    if (!m_databases.isEmpty())
        m_databaseGrid->selectRow(0);
}

int TaskDatabasesPage::currentRow() const
{
    // With no row current, the commands act on the first one.
    return m_databaseGrid->currentRow() < 0 ? 0 : m_databaseGrid->currentRow();
}

bool TaskDatabasesPage::editRow(QVariantMap& row, const QString& key)
{
    QString error;
    const std::optional<QString> plain = unscrambleCredential(row.value(QStringLiteral("PassDB")).toString(),
                                                              CredentialKey::BaseDatos, key, &error);
    if (!plain)
        m_core.errorHandler().AppException(QStringLiteral("Exception"), error);
    QVariantMap edited = row;
    edited.insert(QStringLiteral("PassDB"), plain.value_or(QString()));
    if (!m_editDatabase(edited))
        return false;
    // The sheet edits the connection; the row keeps what identifies it.
    for (const QString& field : TaskEditorStore::databaseFields())
        row.insert(field, edited.value(field));
    const QString pass = edited.value(QStringLiteral("PassDB")).toString();
    row.insert(QStringLiteral("PassDB"),
               pass.isEmpty() ? QString() : scrambleCredential(pass, CredentialKey::BaseDatos, key));
    return true;
}

void TaskDatabasesPage::AgregarBaseDeDatosClick()
{
    QVariantMap row;
    if (!editRow(row, CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos)))
        return;
    // A new row has no identifier until the task is saved.
    m_databases.append(row);
    reloadDatabases();
}

void TaskDatabasesPage::ModificarBaseDeDatosClick()
{
    if (m_databases.isEmpty())
        return;
    QVariantMap& row = m_databases[currentRow()];
    if (TaskEditorStore::isStoredDatabase(row) &&
        row.value(QStringLiteral("Id_motordb")).toString().isEmpty()) {
        messageBoxes().error(this, tr("No se Pudo Identificar el Indice de la Tabla"));
        return;
    }
    if (editRow(row, CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos)))
        reloadDatabases();
}

void TaskDatabasesPage::QuitarBaseDeDatosClick()
{
    if (m_databases.isEmpty())
        return;
    const int current = currentRow();
    if (!messageBoxes().question(
            this, tr("¿ Quiere Quitar la Base de Datos \"%1\" de la Copia de Seguridad ?")
                      .arg(m_databases.at(current).value(QStringLiteral("NombreDB")).toString())))
        return;
    m_databases.removeAt(current);
    reloadDatabases();
}

} // namespace corvellan
