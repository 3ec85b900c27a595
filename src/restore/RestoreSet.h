#pragma once

#include "zip/ZipReader.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace corvellan {

/// One entry to show and restore: its newest version among the archives of the set.
struct RestoreEntry
{
    /// Index into RestoreSet::archives(), and the entry's index in that archive.
    int archive = 0;
    std::size_t index = 0;
    /// The name made safe (components joined by "/", no leading "/").
    QString path;
    /// What SafeEntryPath cleaned in the name; empty when it was taken as it is.
    QString note;
    const zip::ReadEntry* entry = nullptr;
};

/// The archives of one restore, oldest first: one copy, or the full copy and the incremental copies of a
/// point in time. Its entries are merged by safe path, the last archive that holds a path winning.
class RestoreSet
{
public:
    /// Opens every archive; nothing is open, and the error names the archive, when one cannot be read.
    bool open(const QStringList& archivePaths, QString* error);

    const std::vector<std::unique_ptr<zip::ZipReader>>& archives() const { return m_archives; }
    const QStringList& archivePaths() const { return m_paths; }
    /// The merged entries, sorted by path.
    const std::vector<RestoreEntry>& entries() const { return m_entries; }
    /// Names refused as unsafe, with the reason, as "name: reason"; they are never extracted.
    const QStringList& refused() const { return m_refused; }

    bool encrypted() const;
    int volumeCount() const;
    std::uint64_t totalBytes() const;

    /// True when `password` opens the encrypted entries: the smallest encrypted entry of each archive is
    /// read through and its authentication code checked when it is small, else its password verifier.
    /// A set with nothing encrypted takes any key.
    bool checkKey(const std::string& password, QString* error) const;

private:
    static constexpr std::uint64_t FullCheckBytes = 1 << 20;

    void mergeEntries();

    std::vector<std::unique_ptr<zip::ZipReader>> m_archives;
    QStringList m_paths;
    std::vector<RestoreEntry> m_entries;
    QStringList m_refused;
};

} // namespace corvellan
