/*
 * Writes archive entries beneath one root folder, walking each path component by component from an
 * open descriptor. open comes first and resets the state. begin and makeSymlink share place, which
 * opens the parent folder and decides whether an existing name may be replaced; both then start
 * under a temporary name. makeFolder only queues a folder's attributes in m_folders, and
 * finishFolders applies them, so it has to run after the last entry. m_madeFolders and m_madeLinks
 * remember by path what this extraction made itself.
 */
#include "zip/ExtractionTarget.h"

#include "zip/ExtractAttributes.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace corvellan::zip {

using extract::setError;
using extract::systemError;

namespace {

constexpr std::uint32_t DefaultFolderMode = 0755;
// A folder entry's folder stays its maker's alone until its own mode is applied at the end; one made only
// to hold entries gets the usual mode the umask leaves.
constexpr mode_t FolderModeWhileWriting = 0700;
constexpr mode_t ImpliedFolderMode = 0777;
constexpr int TemporaryNameTries = 100;

/// The components of a path made by SafeEntryPath; false for anything that is not such a path, so that a
/// caller's mistake cannot climb out either.
bool splitSafePath(const std::string& path, std::vector<std::string>* components)
{
    components->clear();
    std::size_t start = 0;
    // The <= lets the loop see the empty piece after a trailing slash: "a/" yields "a" and then
    // "", which is refused, as are "/a" and "a//b". Success therefore means at least one
    // component, which callers rely on when they take back().
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        std::string component = path.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        components->push_back(std::move(component));
        start = end + 1;
    }
    return true;
}

bool replacesExisting(const struct stat& existing, const ExtractItem& item, Overwrite overwrite)
{
    switch (overwrite) {
    case Overwrite::Never:
        return false;
    case Overwrite::IfNewer:
        // Equal seconds keep the existing file: an entry at 1000 replaces one at 999 but not one
        // at 1000.
        return item.mtimeUtc > static_cast<std::int64_t>(existing.st_mtime);
    case Overwrite::Always:
        return true;
    }
    return false;
}

std::string keptReason(const ExtractItem& item, Overwrite overwrite)
{
    return overwrite == Overwrite::Never
               ? item.relativePath + " exists and is kept"
               : item.relativePath + " exists and is not older than the entry; kept";
}

std::size_t depth(const std::string& path)
{
    return static_cast<std::size_t>(std::count(path.begin(), path.end(), '/'));
}

/// Why a component could not be opened as a folder, telling a symbolic link from anything else.
std::string refusedFolder(int folderFd, const std::string& component, const std::string& path)
{
    // The fstatat below may overwrite errno, and the last message needs the error of the failed
    // open.
    const int openError = errno;
    struct stat st;
    if (fstatat(folderFd, component.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode))
            return "cannot write " + path + ": " + component + " is a symbolic link and is not followed";
        if (!S_ISDIR(st.st_mode))
            return "cannot write " + path + ": " + component + " is not a folder";
    }
    errno = openError;
    return systemError("cannot open the folder " + component + " of " + path);
}

} // namespace

ExtractionTarget::~ExtractionTarget()
{
    if (m_rootFd >= 0)
        close(m_rootFd);
}

bool ExtractionTarget::open(const std::string& rootFolder, std::string* error)
{
    std::error_code code;
    std::filesystem::create_directories(rootFolder, code);
    if (code)
        return setError(error, "cannot create " + rootFolder + ": " + code.message());
    const int fd = ::open(rootFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return setError(error, systemError("cannot open " + rootFolder));
    // The former root is closed only once the new one is open, so a failed call leaves the target
    // as it was.
    if (m_rootFd >= 0)
        close(m_rootFd);
    m_rootFd = fd;
    m_folders.clear();
    m_madeFolders.clear();
    m_madeLinks.clear();
    return true;
}

int ExtractionTarget::openFolders(const std::vector<std::string>& components, bool create, std::string* error)
{
    if (m_rootFd < 0) {
        setError(error, "the extraction folder is not open");
        return -1;
    }
    // A duplicate, because the loop closes each descriptor once it is done with it, and m_rootFd
    // has to outlast the walk. With no components the duplicate itself is returned; either way the
    // caller closes the result.
    int fd = fcntl(m_rootFd, F_DUPFD_CLOEXEC, 0);
    std::string path;
    for (const std::string& component : components) {
        path += path.empty() ? component : "/" + component;
        // EEXIST is accepted without asking what is there, as openFolderAt finds that out. Folders
        // that did get made are noted by path, for a folder entry that may arrive later.
        if (create && mkdirat(fd, component.c_str(), ImpliedFolderMode) == 0) {
            m_madeFolders.insert(path);
        } else if (create && errno != EEXIST) {
            setError(error, systemError("cannot create the folder " + path));
            close(fd);
            return -1;
        }
        const int next = openFolderAt(fd, component, path);
        // The reason is gathered before fd is closed, as refusedFolder looks the component up
        // through it and reads errno.
        if (next < 0)
            setError(error, refusedFolder(fd, component, path));
        close(fd);
        if (next < 0)
            return -1;
        fd = next;
    }
    return fd;
}

int ExtractionTarget::openFolderAt(int fd, const std::string& component, const std::string& path) const
{
    // The first try refuses a link. A second is made only if m_followExistingLinks is set, the
    // error is one that a link can cause and the path is not in m_madeLinks: a link that came from
    // the archive must not redirect its later entries.
    const int folder = openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0 || !m_followExistingLinks || (errno != ELOOP && errno != ENOTDIR) ||
        m_madeLinks.count(path) > 0)
        return folder;
    struct stat st;
    // ENOTDIR also comes from a plain file, so the component has to prove to be a link before it
    // is opened again without O_NOFOLLOW.
    if (fstatat(fd, component.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return openat(fd, component.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// On Done, placement->folderFd stays open and belongs to the caller; on Kept or Failed there is
// nothing left to close.
ExtractionTarget::Outcome ExtractionTarget::place(const ExtractItem& item, Overwrite overwrite,
                                                  Placement* placement, std::string* message)
{
    std::vector<std::string> components;
    if (!splitSafePath(item.relativePath, &components)) {
        setError(message, "refused: \"" + item.relativePath + "\" is not a safe relative path");
        return Outcome::Failed;
    }
    placement->name = components.back();
    components.pop_back();
    placement->folderFd = openFolders(components, true, message);
    if (placement->folderFd < 0)
        return Outcome::Failed;

    struct stat existing;
    placement->replace = false;
    if (fstatat(placement->folderFd, placement->name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) != 0) {
        // The name is free and replace stays false, which makes moveIntoPlace refuse a file that
        // turns up there in the meantime.
        if (errno == ENOENT)
            return Outcome::Done;
        setError(message, systemError("cannot look at " + item.relativePath));
    } else if (S_ISDIR(existing.st_mode)) {
        setError(message, "cannot write " + item.relativePath + ": a folder of that name is in the way");
    } else if (!replacesExisting(existing, item, overwrite)) {
        setError(message, keptReason(item, overwrite));
        close(placement->folderFd);
        return Outcome::Kept;
    } else {
        placement->replace = true;
        return Outcome::Done;
    }
    close(placement->folderFd);
    return Outcome::Failed;
}

std::string ExtractionTarget::temporaryName()
{
    // The process id separates processes running at once and the counter separates names within
    // one: in process 4242 the third name ends in "-4242-3.part".
    return ".corvellan-" + std::to_string(getpid()) + "-" + std::to_string(++m_counter) + ".part";
}

std::unique_ptr<PendingFile> ExtractionTarget::begin(const ExtractItem& item, Overwrite overwrite,
                                                     Outcome* outcome, std::string* message)
{
    Placement placement;
    *outcome = place(item, overwrite, &placement, message);
    if (*outcome != Outcome::Done)
        return nullptr;
    for (int attempt = 0; attempt < TemporaryNameTries; ++attempt) {
        std::string name = temporaryName();
        // O_EXCL makes a leftover of the same name fail with EEXIST, and the next attempt takes a
        // new counter value. The mode keeps the content to its owner while it is being written.
        const int fd = openat(placement.folderFd, name.c_str(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        // Both descriptors go to the PendingFile, so neither is closed here.
        if (fd >= 0)
            return std::make_unique<PendingFile>(placement.folderFd, fd, std::move(name), placement.name,
                                                 item, placement.replace);
        if (errno != EEXIST)
            break;
    }
    setError(message, systemError("cannot create a file for " + item.relativePath));
    close(placement.folderFd);
    *outcome = Outcome::Failed;
    return nullptr;
}

ExtractionTarget::Outcome ExtractionTarget::makeSymlink(const ExtractItem& item, Overwrite overwrite,
                                                        std::string* message)
{
    Placement placement;
    Outcome outcome = place(item, overwrite, &placement, message);
    if (outcome != Outcome::Done)
        return outcome;
    std::string name;
    int result = -1;
    for (int attempt = 0; attempt < TemporaryNameTries && result != 0; ++attempt) {
        name = temporaryName();
        result = symlinkat(item.linkTarget.c_str(), placement.folderFd, name.c_str());
        if (result != 0 && errno != EEXIST)
            break;
    }
    if (result != 0) {
        setError(message, systemError("cannot create the symbolic link " + item.relativePath));
        outcome = Outcome::Failed;
    } else if (!extract::applyToLink(placement.folderFd, name, item, message) ||
               !extract::moveIntoPlace(placement.folderFd, name, placement.name, placement.replace,
                                       message)) {
        // Whichever of the two steps failed, the link still has its temporary name and is removed
        // under it.
        unlinkat(placement.folderFd, name.c_str(), 0);
        outcome = Outcome::Failed;
    } else {
        m_madeLinks.insert(item.relativePath);
    }
    close(placement.folderFd);
    return outcome;
}

bool ExtractionTarget::makeFolder(const ExtractItem& item, Overwrite overwrite, std::string* error)
{
    std::vector<std::string> components;
    if (!splitSafePath(item.relativePath, &components))
        return setError(error, "refused: \"" + item.relativePath + "\" is not a safe relative path");
    const std::string name = components.back();
    components.pop_back();
    const int parentFd = openFolders(components, true, error);
    if (parentFd < 0)
        return false;
    // A folder that openFolders made for an earlier entry counts as created: with "a/b.txt" before
    // "a", mkdirat gives EEXIST, but "a" is in m_madeFolders, so the entry's attributes still
    // apply whatever overwrite says.
    const bool created = mkdirat(parentFd, name.c_str(), FolderModeWhileWriting) == 0 ||
                         (errno == EEXIST && m_madeFolders.count(item.relativePath) > 0);
    int fd = -1;
    if (!created && errno != EEXIST)
        setError(error, systemError("cannot create the folder " + item.relativePath));
    else if ((fd = openFolderAt(parentFd, name, item.relativePath)) < 0)
        setError(error, refusedFolder(parentFd, name, item.relativePath));
    close(parentFd);
    if (fd < 0)
        return false;
    // An existing folder of someone else (the system's /home on the way to a user's files) is used as it
    // is: its mode and time are not this user's to restore.
    struct stat existing;
    // For an existing folder, overwrite governs only its attributes. One that is not queued can
    // still take entries, so the result is true all the same.
    if (created || (fstat(fd, &existing) == 0 && replacesExisting(existing, item, overwrite) &&
                    (extract::runningAsRoot() || existing.st_uid == geteuid())))
        m_folders.push_back(item);
    close(fd);
    return true;
}

bool ExtractionTarget::finishFolders(std::string* error)
{
    // Deepest first: "a/b" (depth 1) comes before "a" (depth 0), because the mode put on "a" may
    // bar the way to "a/b". The stable sort keeps the queue's order within a depth, so of two
    // queued entries for one folder the later one decides.
    std::stable_sort(m_folders.begin(), m_folders.end(), [](const ExtractItem& a, const ExtractItem& b) {
        return depth(a.relativePath) > depth(b.relativePath);
    });
    bool ok = true;
    for (const ExtractItem& folder : m_folders) {
        std::vector<std::string> components;
        splitSafePath(folder.relativePath, &components);
        std::string folderError;
        const int fd = openFolders(components, false, &folderError);
        if (fd < 0 || !extract::applyToOpen(fd, folder, DefaultFolderMode, &folderError)) {
            // One failing folder does not stop the rest, and the first message is the one
            // reported.
            if (ok && error)
                *error = folderError;
            ok = false;
        }
        if (fd >= 0)
            close(fd);
    }
    m_folders.clear();
    return ok;
}

} // namespace corvellan::zip
