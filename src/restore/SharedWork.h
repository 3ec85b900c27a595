#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace corvellan {

/// Calls work(i) for each i below `count`, each once, on up to `threads` threads (this one among them),
/// taking the indexes in order; no new index is taken once stop() is true.
template<typename Work, typename Stop>
void shareWork(std::size_t count, int threads, const Stop& stop, const Work& work)
{
    std::atomic<std::size_t> next{0};
    const auto loop = [&] {
        for (std::size_t i = next++; i < count && !stop(); i = next++)
            work(i);
    };
    std::vector<std::thread> pool;
    const int used = std::clamp(threads, 1, std::max(1, static_cast<int>(count)));
    for (int t = 1; t < used; ++t)
        pool.emplace_back(loop);
    loop();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace corvellan
