/*
 * Splits one archive entry into jobs that threads may run in any order. of() fills the segments,
 * keys and counters before the object is shared; afterwards run() changes only its segment's CRC
 * slot and the two atomics. The caller that gets true from run() may then ask provedGood().
 * Archive and password are held by reference and must outlive the object.
 */
#include "restore/SegmentedEntry.h"

#include "zip/AesEncryptor.h"

namespace corvellan {

SegmentedEntry::SegmentedEntry(const zip::ZipReader& archive, std::size_t index, const std::string& password)
    : m_archive(archive), m_index(index), m_password(password)
{
}

std::shared_ptr<SegmentedEntry> SegmentedEntry::of(const zip::ZipReader& archive, std::size_t index,
                                                   const std::string& password)
{
    std::vector<zip::StreamSegment> segments = archive.segmentsOf(index, SegmentDataSize);
    if (segments.empty())
        return nullptr;
    std::shared_ptr<SegmentedEntry> entry(new SegmentedEntry(archive, index, password));
    entry->m_segments = std::move(segments);
    if (archive.entries()[index].encrypted) {
        entry->m_keys = archive.segmentKeys(index, password);
        if (!entry->m_keys)
            return nullptr;
    }
    entry->m_crcs.assign(entry->m_segments.size(), 0);
    // Set after the keys, which jobCount() includes: five segments make five jobs, or six when
    // encrypted.
    entry->m_left = entry->jobCount();
    return entry;
}

const zip::StreamSegment* SegmentedEntry::segmentOf(std::size_t job) const
{
    // The authentication pass is the entry's longest job, so it comes first.
    const std::size_t segment = m_keys ? job - 1 : job;
    return m_keys && job == 0 ? nullptr : &m_segments[segment];
}

std::uint64_t SegmentedEntry::dataSize(std::size_t job) const
{
    const zip::StreamSegment* segment = segmentOf(job);
    return segment ? segment->dataSize : 0;
}

bool SegmentedEntry::run(std::size_t job,
                         const std::function<bool(std::uint64_t, const char*, std::size_t)>& sink,
                         const std::function<bool()>& cancelled)
{
    const zip::StreamSegment* segment = segmentOf(job);
    std::string ignored;
    // After a failure the remaining jobs skip their work yet still count down below, so a last one
    // is always reported.
    bool passed = !m_failed && !(cancelled && cancelled());
    if (passed && !segment) {
        passed = m_archive.checkAuthenticationCode(m_index, m_password, &ignored, cancelled);
    } else if (passed) {
        const std::size_t s = static_cast<std::size_t>(segment - m_segments.data());
        passed = m_archive.inflateSegment(
            m_index, *segment, m_keys.get(), &m_crcs[s],
            [&](const char* data, std::size_t size) { return !sink || sink(segment->dataStart, data, size); },
            &ignored);
    }
    if (!passed)
        m_failed = true;
    // Must stay the final step: the CRC and the failure flag are stored before the atomic
    // decrement, so the last job sees them all. Each job may run only once.
    return --m_left == 0;
}

bool SegmentedEntry::provedGood() const
{
    const zip::ReadEntry& record = m_archive.entries()[m_index];
    // AE-2 keeps no CRC: its authentication code, checked by a job of its own, stands for it as in a
    // whole read.
    const bool crcKept = !record.encrypted || record.aesVersion != 2;
    return m_left == 0 && !m_failed &&
           (!crcKept || zip::SegmentTable::joinedCrc(m_segments, m_crcs) == record.crc32);
}

} // namespace corvellan
