#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace corvellan::zip {

/// One source file opened for reading, with what went wrong when it could not be read.
class SourceReader
{
public:
    struct Failure
    {
        int systemError = 0;
        int code = 0;
        std::string message;
    };
    using FaultHook = std::function<int(const std::filesystem::path&, std::uint64_t)>;

    SourceReader() = default;
    ~SourceReader();
    SourceReader(const SourceReader&) = delete;
    SourceReader& operator=(const SourceReader&) = delete;

    /// Follows links, but only regular files are accepted; nothing here can block on a FIFO or a device.
    bool open(const std::filesystem::path& path, const FaultHook* faultHook, Failure* failure);
    void close();

    std::uint64_t size() const { return m_size; }
    std::int64_t modifiedTime() const { return m_modifiedTime; }
    std::uint32_t mode() const { return m_mode; }

    /// Reads `size` bytes at `offset`; `got` comes back short only at the end of the file.
    bool read(std::uint64_t offset, unsigned char* buffer, std::size_t size, std::size_t* got,
              Failure* failure);

private:
    std::filesystem::path m_path;
    const FaultHook* m_faultHook = nullptr;
    int m_fd = -1;
    std::uint64_t m_size = 0;
    std::int64_t m_modifiedTime = 0;
    std::uint32_t m_mode = 0;
};

} // namespace corvellan::zip
