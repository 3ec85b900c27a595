#include "zip/ChunkJob.h"

#include "zip/Deflater.h"

#include <zlib.h>

namespace corvellan::zip {

void ChunkJob::run(Deflater& deflater)
{
    inputSize = input.size();
    crc = static_cast<std::uint32_t>(crc32(0, input.data(), static_cast<uInt>(input.size())));
    bool ok = true;
    if (deriveKeys)
        ok = aes->init(*password, salt, &error);
    if (ok && !storeOnly && mayStore)
        // Anything not shorter than the data is stored instead, so that is all the room the stream gets.
        ok = deflater.compressWhole(input.data(), input.size(), input.empty() ? 0 : input.size() - 1, &output,
                                    &error);
    else if (ok && !storeOnly)
        ok = deflater.compress(input.data(), input.size(), last, &output, &error);
    if (ok && (storeOnly || (mayStore && (output.empty() || output.size() >= input.size())))) {
        stored = true;
        output.swap(input);
    }
    if (ok && sealHere)
        ok = aes->encrypt(output.data(), output.size(), &error) && aes->finish(&mac, &error);
    if (!ok && error.empty())
        error = "compression failed";
    // Nothing but the output is needed any more; freeing the rest keeps the queue's memory small.
    std::vector<unsigned char>().swap(input);
    done.store(true, std::memory_order_release);
}

} // namespace corvellan::zip
