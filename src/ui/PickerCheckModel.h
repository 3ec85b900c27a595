#pragma once

#include "ui/PickerSelection.h"

#include "ui/FileColumnsModel.h"

class QFileSystemModel;

namespace corvellan {

/// The picker's item list as a model: the entries of a file system model with a tick on each name,
/// where the tick is read from and written to the selection table. Keeping the tick in the table only
/// means an entry shows ticked exactly when its (path, kind) pair is in the table, whichever folder it
/// was ticked in and however often the list was refilled since.
class PickerCheckModel : public FileColumnsModel
{
    Q_OBJECT

public:
    PickerCheckModel(QFileSystemModel* source, PickerSelection& selection, QObject* parent = nullptr);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    /// The entry an index of this model shows: name, full path and kind.
    PickerEntry entry(const QModelIndex& index) const;
    QFileSystemModel* fileSystemModel() const { return m_source; }

private:
    QFileSystemModel* m_source;
    PickerSelection& m_selection;
};

} // namespace corvellan
