#pragma once

#include "zip/ZipReader.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace corvellan {

/// A large entry read in segments that the threads share, each one a job: inflated apart (and for an
/// encrypted entry decrypted at its place, with one more job for the authentication code over all of
/// it). The thread that ends the last job settles the entry. The segments can only prove an entry good:
/// an entry they do not prove good is read whole, and that read alone says whether it is damaged.
class SegmentedEntry
{
public:
    /// What one segment of data is at least: enough that gigabytes make only hundreds of jobs, little
    /// enough that the threads share the entry to its end.
    static constexpr std::uint64_t SegmentDataSize = 8 * 1024 * 1024;

    /// Null for an entry that is read whole: no segment table that fits it, or the wrong password.
    static std::shared_ptr<SegmentedEntry> of(const zip::ZipReader& archive, std::size_t index,
                                              const std::string& password);

    std::size_t jobCount() const { return m_segments.size() + (m_keys ? 1 : 0); }
    /// The data bytes job `job` covers, for the progress.
    std::uint64_t dataSize(std::size_t job) const;
    /// Runs job `job`; `sink` receives a segment's data whole, at its place in the entry, once it has
    /// inflated to its end. True when this was the entry's last job to end.
    bool run(std::size_t job, const std::function<bool(std::uint64_t, const char*, std::size_t)>& sink,
             const std::function<bool()>& cancelled);
    /// Once the last job has ended: whether every job passed and the joined CRC is the entry's.
    bool provedGood() const;

private:
    SegmentedEntry(const zip::ZipReader& archive, std::size_t index, const std::string& password);
    /// The segment of job `job`; none for the authentication job.
    const zip::StreamSegment* segmentOf(std::size_t job) const;

    const zip::ZipReader& m_archive;
    std::size_t m_index;
    const std::string& m_password;
    std::vector<zip::StreamSegment> m_segments;
    std::shared_ptr<const zip::AesEncryptor> m_keys;
    std::vector<std::uint32_t> m_crcs;
    std::atomic<std::size_t> m_left{0};
    std::atomic<bool> m_failed{false};
};

} // namespace corvellan
