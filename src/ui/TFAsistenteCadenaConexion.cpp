#include "ui/TFAsistenteCadenaConexion.h"

#include "catalogue/ConnectionString.h"
#include "ui/DialogButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvellan {

TFAsistenteCadenaConexion::TFAsistenteCadenaConexion(const QString& plainConnectionString, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FAsistenteCadenaConexion"));
    setWindowTitle(tr("Asistente Configuración"));
    auto edit = [this](const char* name) {
        auto* line = new QLineEdit(this);
        line->setObjectName(QLatin1String(name));
        return line;
    };
    m_provider = edit("EditProvider");
    m_dataSource = edit("EditDataSource");
    m_initialCatalog = edit("EditInitialCatalog");
    m_userId = edit("EditUserId");
    m_password = edit("EditPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_integrated = new QCheckBox(tr("Seguridad integrada (SSPI)"), this);
    m_integrated->setObjectName(QStringLiteral("CheckIntegratedSecurity"));
    m_persist = new QCheckBox(tr("Guardar la información de seguridad"), this);
    m_persist->setObjectName(QStringLiteral("CheckPersistSecurityInfo"));

    m_provider->setText(QStringLiteral("SQLOLEDB"));
    for (const auto& [name, value] : splitConnectionString(plainConnectionString)) {
        if (name == QLatin1String("Provider"))
            m_provider->setText(value);
        else if (name == QLatin1String("Data Source"))
            m_dataSource->setText(value);
        else if (name == QLatin1String("Initial Catalog"))
            m_initialCatalog->setText(value);
        else if (name == QLatin1String("User ID"))
            m_userId->setText(value);
        else if (name == QLatin1String("Password"))
            m_password->setText(value);
        else if (name == QLatin1String("Integrated Security"))
            m_integrated->setChecked(value == QLatin1String("SSPI"));
        else if (name == QLatin1String("Persist Security Info"))
            m_persist->setChecked(value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0);
        else if (!name.isEmpty())
            m_others.append({name, value});
    }
    auto login = [this] {
        m_userId->setEnabled(!m_integrated->isChecked());
        m_password->setEnabled(!m_integrated->isChecked());
    };
    login();
    connect(m_integrated, &QCheckBox::toggled, this, login);

    auto* form = new QFormLayout;
    form->addRow(tr("Proveedor:"), m_provider);
    form->addRow(tr("Servidor:"), m_dataSource);
    form->addRow(tr("Base de Datos:"), m_initialCatalog);
    form->addRow(QString(), m_integrated);
    form->addRow(tr("Usuario:"), m_userId);
    form->addRow(tr("Contraseña:"), m_password);
    form->addRow(QString(), m_persist);
    const DialogButtons buttons(this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons.row());
}

QString TFAsistenteCadenaConexion::connectionString() const
{
    QList<QPair<QString, QString>> items;
    auto add = [&](const char* name, const QString& value) {
        if (!value.isEmpty())
            items.append({QLatin1String(name), value});
    };
    add("Provider", m_provider->text());
    add("Data Source", m_dataSource->text());
    add("Initial Catalog", m_initialCatalog->text());
    if (m_integrated->isChecked()) {
        items.append({QStringLiteral("Integrated Security"), QStringLiteral("SSPI")});
    } else {
        add("User ID", m_userId->text());
        if (!m_password->text().isEmpty())
            items.append({QStringLiteral("Password"), m_password->text()});
    }
    items.append({QStringLiteral("Persist Security Info"),
                  m_persist->isChecked() ? QStringLiteral("True") : QStringLiteral("False")});
    items.append(m_others);
    return joinConnectionString(items);
}

} // namespace corvellan
