/*
 * Builds a source tree on disk in two passes over the same list. The first makes each item, the
 * second sets modes, owners and times, since making a child would change its folder's time again.
 * A failed ASSERT leaves only makeTree, so the calling test goes on.
 */
#include "support/SourceTree.h"

#include "support/ZipReaders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace corvellan::test {

namespace fs = std::filesystem;
using zip::EntryKind;

void makeTree(const fs::path& root, const std::vector<TreeItem>& items)
{
    for (const TreeItem& item : items) {
        const fs::path path = root / item.name;
        bool made = false;
        if (item.kind == EntryKind::Folder)
            made = fs::create_directories(path);
        else if (item.kind == EntryKind::SymbolicLink)
            made = ::symlink(item.data.c_str(), path.c_str()) == 0;
        else
            made = writeBytes(path, item.data);
        ASSERT_TRUE(made) << item.name;
    }
    // Backwards, so children come before their folder: a mode without search permission, set
    // first, would shut a non-root run out of them.
    for (std::size_t i = items.size(); i-- > 0;) {
        const TreeItem& item = items[i];
        const fs::path path = root / item.name;
        if (item.kind != EntryKind::SymbolicLink) {
            ASSERT_EQ(::chmod(path.c_str(), item.mode), 0) << item.name;
        }
        if (::geteuid() == 0) {
            ASSERT_EQ(::lchown(path.c_str(), static_cast<uid_t>(1000 + i), static_cast<gid_t>(2000 + i)), 0);
        }
        const timespec times[2] = {{item.modifiedTime, 0}, {item.modifiedTime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << item.name;
    }
}

} // namespace corvellan::test
