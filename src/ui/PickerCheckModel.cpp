#include "ui/PickerCheckModel.h"

#include <QFileSystemModel>

namespace corvellan {

PickerCheckModel::PickerCheckModel(QFileSystemModel* source, PickerSelection& selection, QObject* parent)
    : FileColumnsModel(parent), m_source(source), m_selection(selection)
{
    setSourceModel(source);
}

Qt::ItemFlags PickerCheckModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QIdentityProxyModel::flags(index);
    if (index.isValid() && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant PickerCheckModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::CheckStateRole && index.isValid() && index.column() == 0) {
        const PickerEntry shown = entry(index);
        return m_selection.contains(shown.ruta, shown.tipo) ? Qt::Checked : Qt::Unchecked;
    }
    return FileColumnsModel::data(index, role);
}

bool PickerCheckModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole)
        return QIdentityProxyModel::setData(index, value, role);
    if (!index.isValid() || index.column() != 0)
        return false;
    m_selection.setTicked(entry(index), value.toInt() == Qt::Checked);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

PickerEntry PickerCheckModel::entry(const QModelIndex& index) const
{
    const QModelIndex source = mapToSource(index);
    return {m_source->fileName(source), m_source->filePath(source),
            m_source->isDir(source) ? PickerEntry::Carpeta : PickerEntry::Archivo};
}

} // namespace corvellan
