/*
 * Lets the user switch encryption on for a task and type its key twice, with the key fields
 * enabled only while the box is checked. load() fills the page, unscrambling the key of a stored
 * task; store() writes back only the switch, and the key is fetched through llave() and
 * llaveAgain().
 */
#include "ui/TaskEncryptionPage.h"

#include "catalogue/CredentialScrambler.h"
#include "engine/CorvellanCore.h"
#include "platform/Platform.h"
#include "ui/TaskPages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace corvellan {

using TaskPages::passwordEdit;

TaskEncryptionPage::TaskEncryptionPage(CorvellanCore& core, QWidget* parent) : QWidget(parent), m_core(core)
{
    setObjectName(QStringLiteral("TabSeguridad"));
    m_encriptar = new QCheckBox(tr("Encriptar copia de seguridad (Backup)"), this);
    m_encriptar->setObjectName(QStringLiteral("ChkEncriptar"));
    connect(m_encriptar, &QCheckBox::toggled, this, &TaskEncryptionPage::applyEncryptionRule);
    m_llave1Label = new QLabel(tr("Llave de Seguridad:"), this);
    m_llave1 = passwordEdit("EditLlave1", this);
    m_llave2Label = new QLabel(tr("Llave de Seguridad:"), this);
    m_llave2 = passwordEdit("EditLlave2", this);
    auto* form = new QFormLayout;
    form->addRow(m_llave1Label, m_llave1);
    form->addRow(m_llave2Label, m_llave2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_encriptar);
    layout->addLayout(form);
    layout->addStretch();
}

void TaskEncryptionPage::load(const Task& task, bool isNew)
{
    m_encriptar->setChecked(task.encriptar);
    // Called explicitly because toggled() fires only on a change: for a task without encryption
    // the box was already unchecked, and the fields would stay enabled.
    applyEncryptionRule();
    if (!isNew)
        loadStoredKey(task);
}

void TaskEncryptionPage::loadStoredKey(const Task& task)
{
    if (!task.llave.isEmpty()) {
        QString error;
        // If the key cannot be unscrambled, the error is reported and the field is left empty;
        // loading goes on.
        const std::optional<QString> plain =
            unscrambleCredential(task.llave, CredentialKey::Archivo,
                                 CredentialKeys(m_core.platform().hklm).text(CredentialKey::Archivo), &error);
        if (!plain)
            m_core.errorHandler().AppException(QStringLiteral("Exception"), error);
        m_llave1->setText(plain.value_or(QString()));
    }
    // Runs for an empty stored key too, so both fields always start out equal.
    m_llave2->setText(m_llave1->text());
}

void TaskEncryptionPage::store(Task& task) const
{
    task.encriptar = m_encriptar->isChecked();
}

QString TaskEncryptionPage::llave() const
{
    return m_llave1->text();
}

QString TaskEncryptionPage::llaveAgain() const
{
    return m_llave2->text();
}

void TaskEncryptionPage::applyEncryptionRule()
{
    // Disabling does not clear the fields: a typed key survives switching the box off and on, and
    // llave() still returns it.
    const bool on = m_encriptar->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(m_llave1Label), static_cast<QWidget*>(m_llave1),
                            static_cast<QWidget*>(m_llave2Label), static_cast<QWidget*>(m_llave2)})
        widget->setEnabled(on);
}

} // namespace corvellan
