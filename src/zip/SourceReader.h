#pragma once

#include "zip/ZipWriter.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include <sys/types.h>

struct stat;

namespace corvellan::zip {

/// One source opened for reading, with what went wrong when it could not be: a file's bytes, a link's
/// target, or nothing for a folder.
class SourceReader
{
public:
    struct Failure
    {
        int systemError = 0;
        int code = 0;
        std::string message;
    };
    /// What lstat says of the source itself, never of what a link points to.
    struct Attributes
    {
        /// The bytes read() gives: the file's size at open, the target's length, 0 for a folder.
        std::uint64_t size = 0;
        std::int64_t modifiedTime = 0;
        /// Type and permission bits as st_mode has them.
        std::uint32_t mode = 0;
        std::uint32_t uid = 0;
        std::uint32_t gid = 0;
    };
    using FaultHook = std::function<int(const std::filesystem::path&, std::uint64_t)>;

    SourceReader() = default;
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    /// Fails unless what is at the path is of the source's kind. Nothing here follows a link, nor can it
    /// block on a FIFO or a device.
    bool open(const SourceFile& source, const FaultHook* faultHook, Failure* failure);
    void close();

    const Attributes& attributes() const { return m_attributes; }

    /// Reads `size` bytes at `offset`; `got` comes back short only at the end of the data.
    bool read(std::uint64_t offset, unsigned char* buffer, std::size_t size, std::size_t* got,
              Failure* failure);

private:
    bool openFile(Failure* failure);
    bool openFolder(Failure* failure);
    bool openLink(Failure* failure);
    /// lstat, failing unless the path holds the given file type.
    bool lstatAs(mode_t type, const char* wanted, struct ::stat* status, Failure* failure) const;

    std::filesystem::path m_path;
    const FaultHook* m_faultHook = nullptr;
    int m_fd = -1;
    std::string m_linkTarget;
    Attributes m_attributes;
};

} // namespace corvellan::zip
