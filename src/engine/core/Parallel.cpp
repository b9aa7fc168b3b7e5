#include "engine/core/Parallel.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::atomic<int>& Workers()
{
    static std::atomic<int> workers =
        ThreadsAvailable ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxWorkers) : 1;
    return workers;
}

// Helper threads that live as long as the process and wait for work, so that
// an operation of a millisecond does not pay for starting and joining a thread
// (about a tenth of a millisecond here) every time it splits its rows. One
// caller at a time has the helpers; a call made while they are taken (from a
// worker, or from a second store on another thread) starts threads of its own.
class HelperPool {
public:
    static HelperPool& Instance()
    {
        // Never destroyed: the helpers wait on it until the process ends.
        static HelperPool* pool = new HelperPool;
        return *pool;
    }

    bool TryTake()
    {
        bool expected = false;
        return taken_.compare_exchange_strong(expected, true, std::memory_order_acquire);
    }

    // Runs job(1) .. job(workers - 1) on the helpers and waits for them; the
    // caller runs job(0) itself in between, through `own`. The jobs of
    // helpers that could not be started (no memory for a thread) the caller
    // runs after its own. `job` must not throw.
    void Run(int workers, const std::function<void(int)>& job, const std::function<void()>& own)
    {
        int helped = 0;
        {
            std::unique_lock lock(mutex_);
            try {
                while (static_cast<int>(helpers_.size()) < workers - 1) {
                    const int number = static_cast<int>(helpers_.size()) + 1;
                    helpers_.reserve(helpers_.size() + 1);
                    helpers_.emplace_back([this, number] { Serve(number); });
                    helpers_.back().detach();
                }
            } catch (...) {
            }
            helped = std::min(workers - 1, static_cast<int>(helpers_.size()));
            job_ = &job;
            workers_ = helped + 1;
            pending_ = helped;
            ++generation_;
        }
        wake_.notify_all();
        own();
        for (int worker = helped + 1; worker < workers; ++worker)
            job(worker);
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
        lock.unlock();
        taken_.store(false, std::memory_order_release);
    }

private:
    void Serve(int number)
    {
        std::uint64_t seen = 0;
        {
            std::lock_guard lock(mutex_);
            seen = generation_;
            // A helper started for the current run takes part in it.
            if (job_ != nullptr && number < workers_)
                --seen;
        }
        for (;;) {
            const std::function<void(int)>* job = nullptr;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return generation_ != seen; });
                seen = generation_;
                if (number >= workers_)
                    continue;
                job = job_;
            }
            (*job)(number);
            bool last = false;
            {
                std::lock_guard lock(mutex_);
                last = --pending_ == 0;
            }
            if (last)
                done_.notify_one();
        }
    }

    std::atomic<bool> taken_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<std::thread> helpers_;
    const std::function<void(int)>* job_ = nullptr;
    int workers_ = 0;
    int pending_ = 0;
    std::uint64_t generation_ = 0;
};

} // namespace

void RunWorkers(int workers, const std::function<void(int)>& run)
{
    std::array<std::exception_ptr, MaxWorkers> failures;
    const std::function<void(int)> guarded = [&](int worker) {
        try {
            run(worker);
        } catch (...) {
            failures[static_cast<std::size_t>(worker)] = std::current_exception();
        }
    };
    workers = std::clamp(workers, 1, MaxWorkers);
    if (workers == 1 || !ThreadsAvailable) {
        for (int worker = 0; worker < workers; ++worker)
            guarded(worker);
    } else if (HelperPool& pool = HelperPool::Instance(); pool.TryTake()) {
        pool.Run(workers, guarded, [&] { guarded(0); });
    } else {
#if defined(__EMSCRIPTEN__)
        // A thread started here would wait for a worker of the page's pool
        // that may never come free while this call holds its thread: the
        // workers of a second caller run here, one after another.
        for (int worker = 0; worker < workers; ++worker)
            guarded(worker);
#else
        // The workers whose thread cannot be started (no memory for its
        // stack) run here, after worker 0.
        int started = 1;
        std::vector<std::jthread> helpers;
        try {
            helpers.reserve(static_cast<std::size_t>(workers));
            for (; started < workers; ++started)
                helpers.emplace_back(guarded, started);
        } catch (...) {
        }
        guarded(0);
        for (int w = started; w < workers; ++w)
            guarded(w);
#endif
    }
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
int TransformWorkers() { return Workers(); }
void SetTransformWorkers(int workers) { Workers() = std::clamp(workers, 1, MaxWorkers); }

void ForEachRange(int count, const std::function<void(int, int)>& part, int chunk)
{
    const int workers = std::max(1, std::min(TransformWorkers(), count / 64));
    RunWorkers(workers, [&](int worker) {
        if (chunk <= 0) {
            part(static_cast<int>(static_cast<long long>(count) * worker / workers),
                 static_cast<int>(static_cast<long long>(count) * (worker + 1) / workers));
            return;
        }
        for (long long begin = static_cast<long long>(worker) * chunk; begin < count;
             begin += static_cast<long long>(workers) * chunk)
            part(static_cast<int>(begin), static_cast<int>(std::min<long long>(begin + chunk, count)));
    });
}
