#pragma once

#include "zip/AesEncryptor.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvellan::zip {

class Deflater;

/// One piece of one entry on its way through a worker: read by the calling thread, compressed (and, for
/// an entry of one piece, encrypted) by a worker, then written by the calling thread in archive order.
struct ChunkJob
{
    // Filled in before the job is posted.
    std::vector<unsigned char> input;
    bool last = true;
    /// An entry of one piece: compressed whole, and kept as the smaller of stored and deflated.
    bool mayStore = false;
    /// Stored as it is, never deflated: a link's target, as the Info-ZIP convention keeps it.
    bool storeOnly = false;
    std::shared_ptr<AesEncryptor> aes;
    const std::string* password = nullptr;
    std::array<unsigned char, AesEncryptor::SaltSize> salt{};
    /// The entry's first piece also derives its keys, the costly part of encryption.
    bool deriveKeys = false;
    /// The entry is this one piece: encrypt and seal it here too, off the calling thread.
    bool sealHere = false;

    // Filled in by the worker; read only after `done`.
    std::vector<unsigned char> output;
    std::size_t inputSize = 0;
    std::uint32_t crc = 0;
    bool stored = false;
    std::array<unsigned char, AesEncryptor::MacSize> mac{};
    std::string error;
    std::atomic<bool> done{false};

    void run(Deflater& deflater);
};

} // namespace corvellan::zip
