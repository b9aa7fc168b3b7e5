#pragma once

// What the benchmarks share: a timer that keeps the best of several runs, the
// 1024 x 1024 test picture, and the memory-bound floor passes the pixel
// passes are measured against.
#include "engine/core/PictureStore.h"
#include "engine/transforms/StripPasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The best of several runs, in seconds.
inline double BestTime(const std::function<void()>& work, int runs = 10)
{
    double best = 1e9;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// A picture with every channel spread over 0..255.
inline Bitmap TestPicture(int side)
{
    Bitmap picture(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.SetPixel(x, y, Bitmap::Rgb((x * 3 + y) & 255, (x ^ y) & 255, (x * y) & 255));
    return picture;
}

// One store holding the 1024 x 1024 test picture, made once per run.
inline PictureStore& Store1024()
{
    static PictureStore store;
    static const bool ready = [] {
        store.AcceptOpenedPicture(TestPicture(1024));
        return true;
    }();
    (void)ready;
    return store;
}

// How many threads an operation runs on: the floor it is compared with runs on
// as many, since a pass on two cores moves nearly twice the bytes of one.
enum class Threads { One, Workers };

inline int ThreadCount(Threads threads) { return threads == Threads::One ? 1 : TransformWorkers(); }

// Runs part(begin, end) over the rows [0, height), on the workers or on this
// thread alone.
inline void ForRows(Threads threads, int height, const std::function<void(int begin, int end)>& part)
{
    if (threads == Threads::One)
        part(0, height);
    else
        ForEachRange(height, part);
}

// Reads every channel value of the source once: the least any routine that
// looks at the whole picture must do.
inline std::int64_t ReadFloorPass(const PictureStore& store, Threads threads)
{
    std::atomic<std::int64_t> total = 0;
    ForRows(threads, store.Height(), [&](int begin, int end) {
        std::int64_t sum = 0;
        for (int i = begin; i < end; ++i) {
            const std::int32_t* in = store.SrcPixels.Row(i);
            for (int j = 0; j < store.Width() * ChannelCount; ++j)
                sum += in[j];
        }
        total += sum;
    });
    return total;
}

// Walks a buffer far larger than the last-level cache with ordinary reads and
// writes, so the next pass finds none of the picture in cache (memset would
// use streaming stores and leave the picture where it was).
inline void EvictCaches()
{
    static std::vector<char> buffer(std::size_t{256} << 20, 1);
    volatile char* bytes = buffer.data();
    for (std::size_t i = 0; i < buffer.size(); i += 64)
        bytes[i] = static_cast<char>(bytes[i] + 1);
}

// The median of several runs, each started with nothing of the picture in
// cache, in seconds.
inline double ColdMedianTime(const std::function<void()>& work, int runs = 9)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        EvictCaches();
        const auto start = std::chrono::steady_clock::now();
        work();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The memory floor of a pixel pass: reads the int32 source channels, writes
// the int32 result channels and the 32-bit bitmap (28 MiB at 1024 x 1024),
// with one multiply-add and a clamp per value. The least a point or
// neighbourhood operation must do.
inline void FloorPass(PictureStore& store, Threads threads)
{
    const int width = store.Width();
    ForRows(threads, store.Height(), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const std::int32_t* __restrict in = store.SrcPixels.Row(i);
            std::int32_t* __restrict out = store.DstPixels.Row(i);
            std::uint32_t* __restrict row = store.WorkBitmap.Row(i);
            for (int j = 0; j < width; ++j) {
                std::uint32_t pixel = 0xFF000000u;
                for (int c = 0; c < ChannelCount; ++c) {
                    const std::int32_t v = ClampChannel(in[j * ChannelCount + c] * 2 + 7);
                    out[j * ChannelCount + c] = v;
                    pixel |= static_cast<std::uint32_t>(v) << (16 - 8 * c);
                }
                row[j] = pixel;
            }
        }
    });
}

// Runs `operation` as the benchmark, then the floor pass and the operation,
// both in this run and both over data not in cache (median of 9): the counters
// "<name>_ms" (the floor), "vs_<name>" (ours / floor) and "threads" (of both).
inline void CompareWithFloor(benchmark::State& state, const std::function<void()>& operation,
                             const std::function<void()>& floorPass, const std::string& name, Threads threads)
{
    operation();
    for (auto _ : state)
        operation();
    const double floor = ColdMedianTime(floorPass);
    const double ours = ColdMedianTime(operation);
    state.counters[name + "_ms"] = floor * 1e3;
    state.counters["vs_" + name] = ours / floor;
    state.counters["threads"] = ThreadCount(threads);
}

// The same against the floor pass over the 1024 x 1024 test picture.
inline void CompareWithFloorPass(benchmark::State& state, Threads threads, const std::function<void()>& operation)
{
    CompareWithFloor(
        state, operation, [threads] { FloorPass(Store1024(), threads); }, "floor", threads);
}

// The same against a read of the 1024 x 1024 test picture on the workers, for
// operations that read a picture and write next to nothing.
inline void CompareWithReadFloor(benchmark::State& state, const std::function<void()>& operation)
{
    std::int64_t sink = 0;
    CompareWithFloor(
        state, operation, [&] { sink += ReadFloorPass(Store1024(), Threads::Workers); }, "read", Threads::Workers);
    benchmark::DoNotOptimize(sink);
}

// The processor time of the whole process, in seconds: on a shared machine
// the wall time also holds the time others had the cores.
inline double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace bench
