#pragma once

#include "zip/ExtractItem.h"
#include "zip/PendingFile.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace corvellan::zip {

/// The folder an archive is extracted into, written so that nothing lands outside it.
///
/// The root is opened once; every path below it is walked one component at a time from that descriptor
/// with O_NOFOLLOW, so a symbolic link on the way (one the archive made, or one that was already there)
/// is refused, never followed. Entries are given their final name by rename, which replaces an existing
/// symbolic link instead of writing through it. Owners are restored only when running as root. A folder's
/// mode and time are applied by finishFolders(), after its contents are written.
class ExtractionTarget
{
public:
    enum class Outcome
    {
        Done,
        /// The existing entry was kept, as the overwrite policy asks.
        Kept,
        Failed,
    };

    ExtractionTarget() = default;
    ~ExtractionTarget();
    ExtractionTarget(const ExtractionTarget&) = delete;
    ExtractionTarget& operator=(const ExtractionTarget&) = delete;

    /// Opens the root folder, creating it (and its parents) when missing. The root itself may be a symbolic
    /// link: it is the user's choice, not the archive's.
    bool open(const std::string& rootFolder, std::string* error);
    /// For a restore to where the files came from (the root "/"): a symbolic link to a folder that was
    /// there before the extraction is the machine's own layout (/bin on a merged /usr, a home folder moved
    /// to another disk) and is followed. A link this extraction made never is.
    void followExistingLinks(bool follow) { m_followExistingLinks = follow; }

    /// A file to write; nothing (outcome Kept or Failed, with the reason in `message`) when the policy keeps
    /// the existing one or the file cannot be started.
    std::unique_ptr<PendingFile> begin(const ExtractItem& item, Overwrite overwrite, Outcome* outcome,
                                       std::string* message);
    /// Creates the folder (an existing one is used); its mode and time wait for finishFolders(). Under
    /// Never, or IfNewer with an entry no newer, an existing folder keeps its own.
    bool makeFolder(const ExtractItem& item, Overwrite overwrite, std::string* error);
    Outcome makeSymlink(const ExtractItem& item, Overwrite overwrite, std::string* message);
    /// Mode and time of the folders made by makeFolder(), deepest first, so that writing into a folder
    /// does not change its time afterwards and a read-only folder is closed last.
    bool finishFolders(std::string* error);

private:
    struct Placement
    {
        int folderFd = -1;
        std::string name;
        bool replace = false;
    };

    /// Opens (creating when asked) the folder of each component of `components`, from the root.
    int openFolders(const std::vector<std::string>& components, bool create, std::string* error);
    /// The entry's folder and name, and whether an existing entry of that name is to be replaced.
    Outcome place(const ExtractItem& item, Overwrite overwrite, Placement* placement, std::string* message);
    std::string temporaryName();
    /// The folder `component` below `fd`, by the link rule above.
    int openFolderAt(int fd, const std::string& component, const std::string& path) const;

    int m_rootFd = -1;
    unsigned m_counter = 0;
    std::vector<ExtractItem> m_folders;
    /// Folders this extraction created, entry or not: the overwrite policy protects only what was there.
    std::set<std::string> m_madeFolders;
    std::set<std::string> m_madeLinks;
    bool m_followExistingLinks = false;
};

} // namespace corvellan::zip
