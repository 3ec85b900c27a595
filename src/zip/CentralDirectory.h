#pragma once

#include "zip/EntryRecord.h"
#include "zip/VolumeWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvellan::zip {

class ByteBuffer;

/// The records of every entry written, kept until the archive is closed, and the end records after them.
class CentralDirectory
{
public:
    void add(EntryRecord record) { m_entries.push_back(std::move(record)); }
    std::uint64_t size() const { return m_entries.size(); }

    /// ZIP64 end records are written only when a count, size or offset does not fit the classic ones.
    bool write(VolumeWriter& out, std::string* error) const;

private:
    /// Where the records went, as the end records describe it.
    struct Layout
    {
        VolumeWriter::Position start;
        std::uint64_t size = 0;
        std::uint64_t count = 0;
        /// Records on the disk that holds the end records.
        std::uint64_t onLastDisk = 0;
        /// Where the end records begin: ZIP64 record (if any), its locator, the classic record.
        VolumeWriter::Position endAt;
    };

    static bool needsZip64(const Layout& layout);
    static void appendZip64End(ByteBuffer& out, const Layout& layout);
    static void appendEnd(ByteBuffer& out, const Layout& layout);

    std::vector<EntryRecord> m_entries;
};

} // namespace corvellan::zip
