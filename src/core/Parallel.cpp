/*
 * Runs work on several threads at once. A process-wide worker count, taken first from the hardware
 * and kept within 1..MaxWorkers, sizes each run. RunWorkers runs worker 0 on the calling thread
 * and the others on jthreads, joins them all, then rethrows the exception of the lowest-numbered
 * worker that failed. ForEachRange cuts [0, count) for it either into one slice per worker or into
 * chunks dealt round-robin.
 */
#include "core/Parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {
std::atomic<int>& Workers()
{
    static std::atomic<int> workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxWorkers);
    return workers;
}
} // namespace

void RunWorkers(int workers, const std::function<void(int)>& run)
{
    // There is one slot per worker index, so `workers` must not exceed MaxWorkers.
    std::array<std::exception_ptr, MaxWorkers> failures;
    auto guarded = [&](int worker) {
        try {
            run(worker);
        } catch (...) {
            failures[static_cast<std::size_t>(worker)] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<std::size_t>(workers));
        for (int w = 1; w < workers; ++w)
            helpers.emplace_back(guarded, w);
        guarded(0);
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

int TransformWorkers() { return Workers(); }
void SetTransformWorkers(int workers) { Workers() = std::clamp(workers, 1, MaxWorkers); }

void ForEachRange(int count, const std::function<void(int, int)>& part, int chunk)
{
    // At most one worker runs per 64 items: a count of 200 with 8 workers runs 3.
    const int workers = std::max(1, std::min(TransformWorkers(), count / 64));
    RunWorkers(workers, [&](int worker) {
        if (chunk <= 0) {
            // The 64-bit products keep count × worker from overflowing; a count of 200 over 3
            // workers gives [0,66), [66,133) and [133,200).
            part(static_cast<int>(static_cast<long long>(count) * worker / workers),
                 static_cast<int>(static_cast<long long>(count) * (worker + 1) / workers));
            return;
        }
        for (long long begin = static_cast<long long>(worker) * chunk; begin < count;
             begin += static_cast<long long>(workers) * chunk)
            part(static_cast<int>(begin), static_cast<int>(std::min<long long>(begin + chunk, count)));
    });
}
