#include "ui/PickerFolderOptionsGroup.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvellan {

namespace {

// The width of `FiltroDeCarpeta`.
constexpr int MaskLength = 60;

QLineEdit* maskField(QWidget* parent, const QString& name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setMaxLength(MaskLength);
    return field;
}

} // namespace

PickerFolderOptionsGroup::PickerFolderOptionsGroup(bool includeSubfolders, QWidget* parent)
    : QGroupBox(tr(" Opciones de Carpeta "), parent),
      m_allFiles(new QRadioButton(tr("Todos los Archivos"), this)),
      m_include(new QRadioButton(tr("Incluir los Siguientes Archivos (ejemplo: *.doc;*.xls;*.txt)"), this)),
      m_includeMasks(maskField(this, QStringLiteral("includeMasks"))),
      m_exclude(new QRadioButton(tr("Excluir los Siguientes Archivos"), this)),
      m_excludeMasks(maskField(this, QStringLiteral("excludeMasks"))),
      m_subfolders(new QCheckBox(tr("Incluir Subcarpetas"), this))
{
    setObjectName(QStringLiteral("folderOptions"));
    m_allFiles->setObjectName(QStringLiteral("allFiles"));
    m_include->setObjectName(QStringLiteral("include"));
    m_exclude->setObjectName(QStringLiteral("exclude"));
    m_subfolders->setObjectName(QStringLiteral("subfolders"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_allFiles);
    layout->addWidget(m_include);
    layout->addWidget(m_includeMasks);
    layout->addWidget(m_exclude);
    layout->addWidget(m_excludeMasks);
    layout->addWidget(m_subfolders);

    m_allFiles->setChecked(true);
    m_subfolders->setChecked(includeSubfolders);
    applyRule();
    // A radio that is being unchecked changes nothing: the rule belongs to the one that ends up checked.
    for (QRadioButton* radio : {m_allFiles, m_include, m_exclude})
        connect(radio, &QRadioButton::toggled, this, [this](bool checked) {
            if (checked)
                applyRule();
        });
}

void PickerFolderOptionsGroup::applyRule()
{
    m_includeMasks->setEnabled(m_include->isChecked());
    if (!m_include->isChecked())
        m_includeMasks->clear();
    m_excludeMasks->setEnabled(m_exclude->isChecked());
    if (!m_exclude->isChecked())
        m_excludeMasks->clear();
}

void PickerFolderOptionsGroup::setOptions(const PickerFolderOptions& options)
{
    switch (options.option) {
    case PickerFolderOptions::Option::AllFiles:
        m_allFiles->setChecked(true);
        break;
    case PickerFolderOptions::Option::Include:
        m_include->setChecked(true);
        break;
    case PickerFolderOptions::Option::Exclude:
        m_exclude->setChecked(true);
        break;
    }
    // Checking the radio that is already checked emits nothing, so the rule is applied here as well.
    applyRule();
    if (m_include->isChecked())
        m_includeMasks->setText(options.masks);
    else if (m_exclude->isChecked())
        m_excludeMasks->setText(options.masks);
    m_subfolders->setChecked(options.includeSubfolders);
}

PickerFolderOptions PickerFolderOptionsGroup::options() const
{
    PickerFolderOptions options;
    if (m_include->isChecked()) {
        options.option = PickerFolderOptions::Option::Include;
        options.masks = m_includeMasks->text();
    } else if (m_exclude->isChecked()) {
        options.option = PickerFolderOptions::Option::Exclude;
        options.masks = m_excludeMasks->text();
    }
    options.includeSubfolders = m_subfolders->isChecked();
    return options;
}

} // namespace corvellan
