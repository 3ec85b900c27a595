/*
 * Rewrites the display text of a file system model's size, type and date columns on its way to a
 * view; other roles and columns pass through the identity proxy unchanged.
 */
#include "ui/FileColumnsModel.h"

#include <QFileSystemModel>
#include <QLocale>

namespace corvellan {

namespace {

enum FileColumn
{
    SizeColumn = 1,
    TypeColumn = 2,
    DateColumn = 3
};

} // namespace

FileColumnsModel::FileColumnsModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant FileColumnsModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    // The file system model works with its own indexes, so the proxy's index has to be mapped
    // before its files are queried.
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case SizeColumn:
        return files->isDir(source) ? QString() : QLocale().formattedDataSize(files->size(source));
    case TypeColumn:
        return files->isDir(source) ? tr("Carpeta") : QIdentityProxyModel::data(index, role);
    case DateColumn:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace corvellan
