#pragma once

#include "zip/ExtractItem.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace corvellan::zip {

/// A file entry being written under a temporary name in its final folder. Only commit() gives it its
/// name; abort(), a failed commit() or the destructor remove it, so a cancelled or damaged entry leaves
/// no half file behind.
class PendingFile
{
public:
    /// Takes ownership of both descriptors.
    PendingFile(int folderFd, int fileFd, std::string temporaryName, std::string finalName, ExtractItem item,
                bool replace);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    bool write(const char* data, std::size_t size, std::string* error);
    /// Writes at `offset`, wherever the file stands: several threads may each write their part at once.
    bool writeAt(std::uint64_t offset, const char* data, std::size_t size, std::string* error);
    /// Empties the file, to be written again from its start.
    bool restart(std::string* error);
    /// For the caller that has checked the entry (CRC, HMAC): applies owner, mode and time, then renames
    /// the file over its final name.
    bool commit(std::string* error);
    void abort();
    const std::string& temporaryName() const { return m_temporaryName; }

private:
    /// At the file's own position, or at `*offset`, which moves on with what is written.
    bool writeOut(const char* data, std::size_t size, std::uint64_t* offset, std::string* error);
    bool applyAttributes(std::string* error);
    void closeFile();

    int m_folderFd;
    int m_fileFd;
    std::string m_temporaryName;
    std::string m_finalName;
    ExtractItem m_item;
    bool m_replace;
    bool m_done = false;
};

} // namespace corvellan::zip
