#pragma once

#include "zip/EntryRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvellan::zip {

class VolumeWriter;

/// The records of every entry written, kept until the archive is closed, and the end records after them.
class CentralDirectory
{
public:
    /// 0xFFFF in the 16-bit count means "see the ZIP64 record", so a split archive stops one short of it.
    static constexpr std::uint64_t MaxEntriesWithoutZip64 = 0xFFFE;

    void add(EntryRecord record) { m_entries.push_back(std::move(record)); }
    std::uint64_t size() const { return m_entries.size(); }

    /// ZIP64 end records are written only when a count, size or offset does not fit the classic ones.
    bool write(VolumeWriter& out, bool zip64Allowed, std::string* error) const;

private:
    std::vector<EntryRecord> m_entries;
};

} // namespace corvellan::zip
