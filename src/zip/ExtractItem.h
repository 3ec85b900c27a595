#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvellan::zip {

/// What to do when the final name of an entry already exists. An existing symbolic link is judged by its
/// own time and, when replaced, replaced itself: nothing is written through it.
enum class Overwrite
{
    Never,
    /// Only when the entry's modification time is later than the existing one's.
    IfNewer,
    Always,
};

/// One entry as the extraction writes it: where, what and the attributes the archive kept.
struct ExtractItem
{
    enum class Kind
    {
        File,
        Folder,
        Symlink,
    };

    /// A path already made safe (SafeEntryPath): components joined by "/".
    std::string relativePath;
    Kind kind = Kind::File;
    /// For a symbolic link: its target text, written as it is and never followed.
    std::string linkTarget;
    /// Seconds since 1970 UTC.
    std::int64_t mtimeUtc = 0;
    /// st_mode bits; the type bits are ignored.
    std::optional<std::uint32_t> mode;
    std::optional<std::uint32_t> uid;
    std::optional<std::uint32_t> gid;
};

} // namespace corvellan::zip
