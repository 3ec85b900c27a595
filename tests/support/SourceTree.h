#pragma once

#include "zip/ZipWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

namespace corvellan::test {

/// One item of a source tree, with the attributes a restore must bring back.
struct TreeItem
{
    std::string name;
    zip::EntryKind kind;
    /// A file's bytes or a link's target.
    std::string data;
    mode_t mode;
    std::int64_t modifiedTime;
};

/// Makes the items under `root` (in order, so folders come before what they hold), then sets their modes,
/// times and, when the test runs as root, owner 1000 + i and group 2000 + i for item i. Fails the test
/// when an item cannot be made.
void makeTree(const std::filesystem::path& root, const std::vector<TreeItem>& items);

} // namespace corvellan::test
