#pragma once

#include "platform/linux/IniRegistry.h"
#include "restore/HistoryCopy.h"
#include "restore/InstallationCatalogue.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace corvellan {

struct RestoreArguments;

/// The archives a run of corvellan-restore reads, from the path it was given or from this installation's
/// history, and the history rows that describe them when the catalogue knows them.
class CopySource
{
public:
    CopySource();

    /// Finds the archives; false, with one line for each problem (each missing link of a point in time,
    /// named), when they cannot all be read. Nothing has been written when this fails.
    bool locate(const RestoreArguments& arguments, QStringList* problems);

    /// Oldest first: the one archive, or a point in time's full copy and its incremental copies.
    const QStringList& archives() const { return m_archives; }
    /// The history rows of the archives, in the same order; empty when the history does not know them.
    const QList<HistoryCopy>& copies() const { return m_copies; }
    /// The copy asked for (the last of a point in time), when the history knows it.
    std::optional<HistoryCopy> chosenCopy() const;

    /// This installation's catalogue, opened on first use; nullptr when there is none.
    const InstallationCatalogue* installation();
    /// Why installation() gave nothing.
    QString installationProblem();

private:
    bool locateByTask(const RestoreArguments& arguments, QStringList* problems);
    void placeArchive(const QString& archive);

    IniRegistry m_hklm;
    std::unique_ptr<InstallationCatalogue> m_installation;
    QStringList m_archives;
    QList<HistoryCopy> m_copies;
};

} // namespace corvellan
