/*
 * Merges the archives of one restore into a single list of entries. open() reads the archives into
 * a local list, then replaces the members and merges by cleaned path. Each merged entry points
 * into its reader's own entry list, so it is valid only while m_archives stays unchanged.
 * totalBytes() counts the merged entries, while encrypted(), volumeCount() and checkKey() look at
 * the whole archives, superseded and refused entries included.
 */
#include "restore/RestoreSet.h"

#include "zip/SafeEntryPath.h"

#include <QFileInfo>

#include <algorithm>
#include <map>

namespace corvellan {

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool RestoreSet::open(const QStringList& archivePaths, QString* error)
{
    std::vector<std::unique_ptr<zip::ZipReader>> archives;
    for (const QString& path : archivePaths) {
        auto reader = std::make_unique<zip::ZipReader>();
        std::string reason;
        if (!reader->open(path.toStdString(), &reason)) {
            if (error)
                *error = path + QStringLiteral(": ") + fromUtf8(reason);
            return false;
        }
        archives.push_back(std::move(reader));
    }
    // Members change only once the last archive has opened. The merge must follow directly,
    // because m_entries from an earlier open still points into the readers released here.
    m_archives = std::move(archives);
    m_paths = archivePaths;
    mergeEntries();
    return true;
}

void RestoreSet::mergeEntries()
{
    std::map<QString, RestoreEntry> byPath;
    m_refused.clear();
    for (std::size_t a = 0; a < m_archives.size(); ++a) {
        const std::vector<zip::ReadEntry>& entries = m_archives[a]->entries();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // A backslash is an ordinary character in a name made on Unix and a separator in
            // others, so the same name can give different paths.
            const zip::SafeEntryPath safe = zip::SafeEntryPath::fromEntryName(
                entries[i].name, entries[i].madeOnUnix ? zip::SafeEntryPath::Backslash::Character
                                                       : zip::SafeEntryPath::Backslash::Separator);
            if (!safe.ok) {
                m_refused << fromUtf8(entries[i].name) + QStringLiteral(": ") + fromUtf8(safe.note);
                continue;
            }
            RestoreEntry entry;
            entry.archive = static_cast<int>(a);
            entry.index = i;
            entry.path = fromUtf8(safe.relativePath);
            entry.note = fromUtf8(safe.note);
            entry.entry = &entries[i];
            // Assignment replaces what is there: a path held by archives 0 and 2 ends as archive
            // 2's entry, and of two equal paths within one archive the later index stays.
            byPath[entry.path] = entry;
        }
    }
    m_entries.clear();
    m_entries.reserve(byPath.size());
    for (auto& [path, entry] : byPath)
        m_entries.push_back(entry);
}

bool RestoreSet::encrypted() const
{
    for (const auto& archive : m_archives) {
        for (const zip::ReadEntry& entry : archive->entries()) {
            if (entry.encrypted)
                return true;
        }
    }
    return false;
}

int RestoreSet::volumeCount() const
{
    int count = 0;
    for (const auto& archive : m_archives)
        count += archive->volumeCount();
    return count;
}

std::uint64_t RestoreSet::totalBytes() const
{
    std::uint64_t total = 0;
    for (const RestoreEntry& entry : m_entries)
        total += entry.entry->uncompressedSize;
    return total;
}

bool RestoreSet::checkKey(const std::string& password, QString* error) const
{
    for (const auto& archive : m_archives) {
        const std::vector<zip::ReadEntry>& entries = archive->entries();
        std::optional<std::size_t> smallest;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].encrypted &&
                (!smallest || entries[i].compressedSize < entries[*smallest].compressedSize))
                smallest = i;
        }
        if (!smallest)
            continue;
        // A small entry is read through, its authentication code settling the question; for a large one
        // (a copy of one big file) that would read the whole copy twice, so its verifier decides.
        std::string reason;
        // The sink discards the data, as only the result of the read counts. An entry of exactly
        // 1,048,576 compressed bytes is still read through; one byte more and only the verifier is
        // checked.
        const bool opens =
            entries[*smallest].compressedSize <= FullCheckBytes
                ? archive->read(
                      *smallest, password, [](const char*, std::size_t) { return true; }, &reason)
                : archive->checkPassword(*smallest, password, &reason);
        if (!opens) {
            if (error)
                *error = fromUtf8(reason);
            return false;
        }
    }
    return true;
}

} // namespace corvellan
