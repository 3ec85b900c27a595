#pragma once

#include <QIdentityProxyModel>

namespace corvellan {

/// A file system model's size, type and date columns in the window's language. The file system model
/// formats them with the system's locale and Qt's catalogue has no word for its "Folder", so in a
/// language other than the system's the lists would mix both.
class FileColumnsModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit FileColumnsModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

} // namespace corvellan
