#include "ui/TaskDatabasesPage.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "engine/TaskEditorStore.h"
#include "platform/Platform.h"
#include "ui/MessageBoxes.h"
#include "ui/TaskPages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace corvellan {

using TaskPages::reportDatabaseError;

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

void TaskDatabasesPage::load(const QString& idBackup)
{
    m_idBackup = idBackup;
    reloadDatabases();
}

void TaskDatabasesPage::reloadDatabases()
{
    QString error;
    m_databases = TaskEditorStore::leerBasesDeDatos(m_core.catalogue(), m_idBackup, &error);
    if (!error.isEmpty())
        reportDatabaseError(m_core, error);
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

void TaskDatabasesPage::AgregarBaseDeDatosClick()
{
    QVariantMap row;
    if (!m_editDatabase(row))
        return;
    const QString pass = row.value(QStringLiteral("PassDB")).toString();
    row.insert(QStringLiteral("PassDB"),
               pass.isEmpty()
                   ? QString()
                   : Encriptar(pass, CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos)));
    QString error;
    if (!TaskEditorStore::agregarBaseDeDatos(m_core.catalogue(), m_idBackup, row, &error))
        reportDatabaseError(m_core, error);
    reloadDatabases();
}

void TaskDatabasesPage::ModificarBaseDeDatosClick()
{
    if (m_databases.isEmpty())
        return;
    QVariantMap row = m_databases.value(currentRow());
    const QString id = row.value(QStringLiteral("Id_motordb")).toString();
    if (id.isEmpty()) {
        messageBoxes().error(this, tr("No se Pudo Identificar el Indice de la Tabla"));
        return;
    }
    const QString key = CredentialKeys(m_core.platform().hklm).text(CredentialKey::BaseDatos);
    QString error;
    const std::optional<QString> plain =
        Desencriptar(row.value(QStringLiteral("PassDB")).toString(), key, &error);
    if (!plain)
        m_core.errorHandler().AppException(QStringLiteral("Exception"), error);
    row.insert(QStringLiteral("PassDB"), plain.value_or(QString()));
    if (!m_editDatabase(row))
        return;
    const QString pass = row.value(QStringLiteral("PassDB")).toString();
    row.insert(QStringLiteral("PassDB"), pass.isEmpty() ? QString() : Encriptar(pass, key));
    if (!TaskEditorStore::modificarBaseDeDatos(m_core.catalogue(), id, row, &error))
        reportDatabaseError(m_core, error);
    reloadDatabases();
}

void TaskDatabasesPage::QuitarBaseDeDatosClick()
{
    if (m_databases.isEmpty())
        return;
    const QVariantMap& row = m_databases.value(currentRow());
    if (!messageBoxes().question(this,
                                 tr("¿ Quiere Quitar la Base de Datos \"%1\" de la Copia de Seguridad ?")
                                     .arg(row.value(QStringLiteral("NombreDB")).toString())))
        return;
    QString error;
    if (!TaskEditorStore::quitarBaseDeDatos(m_core.catalogue(),
                                            row.value(QStringLiteral("Id_motordb")).toString(), &error))
        reportDatabaseError(m_core, error);
    reloadDatabases();
}

} // namespace corvellan
