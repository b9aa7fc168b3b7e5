/*
 * Runs the transform passes on a process-wide number of worker threads and moves strips of
 * interleaved lines into and out of strip-major matrices. ForEachStrip hands strips to workers
 * round-robin, each with its own buffers. ForEachRange splits an index range into contiguous parts
 * or interleaved chunks. Both go through RunWorkers, which joins every helper before rethrowing a
 * failure. StripMatrix stores lines in groups of LinesPerStrip, so LoadStrip can read them back
 * transposed block by block.
 */
#include "transforms/StripPasses.h"

#include "app/PictureStore.h"
#include "transforms/VectorClones.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace {
std::atomic<int>& Workers()
{
    // The count is first set from hardware_concurrency, which may report 0; the clamp then gives
    // 1, and never more than MaxWorkers, the number of failure slots in RunWorkers.
    static std::atomic<int> workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxWorkers);
    return workers;
}

// Runs run(0) .. run(workers - 1), worker 0 on the calling thread.
void RunWorkers(int workers, const std::function<void(int)>& run)
{
    std::array<std::exception_ptr, MaxWorkers> failures;
    auto guarded = [&](int worker) {
        try {
            run(worker);
        } catch (...) {
            failures[static_cast<std::size_t>(worker)] = std::current_exception();
        }
    };
    {
        // The jthreads join when this block ends, after worker 0 has finished on the calling
        // thread, so every failure slot is written before it is read below.
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<std::size_t>(workers));
        for (int w = 1; w < workers; ++w)
            helpers.emplace_back(guarded, w);
        guarded(0);
    }
    // Only the failure of the lowest-numbered worker is rethrown; any others are dropped.
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}
} // namespace

int TransformWorkers() { return Workers(); }
void SetTransformWorkers(int workers) { Workers() = std::clamp(workers, 1, MaxWorkers); }

void ForEachStrip(Workspace& workspace, int lines, const std::function<void(StripBuffers&, int)>& pass)
{
    const int strips = (lines + LinesPerStrip - 1) / LinesPerStrip;
    const int workers = std::min(TransformWorkers(), strips);
    // Buffers are made here, on one thread, before any worker starts.
    for (int w = 0; w < workers; ++w)
        workspace.Strips(w);
    RunWorkers(workers, [&](int worker) {
        StripBuffers& buffers = workspace.Strips(worker);
        for (int strip = worker; strip < strips; strip += workers)
            pass(buffers, strip * LinesPerStrip);
    });
}

void ForEachRange(int count, const std::function<void(int, int)>& part, int chunk)
{
    // Each worker needs at least 64 items, so fewer than 128 run on one worker. Without a chunk,
    // each worker takes one contiguous part, computed in long long so that count * worker cannot
    // overflow: count 1000 over 8 workers gives worker 3 the range [375, 500).
    const int workers = std::max(1, std::min(TransformWorkers(), count / 64));
    RunWorkers(workers, [&](int worker) {
        if (chunk <= 0) {
            part(static_cast<int>(static_cast<long long>(count) * worker / workers),
                 static_cast<int>(static_cast<long long>(count) * (worker + 1) / workers));
            return;
        }
        // With a chunk, worker w takes chunks w, w + workers, and so on: count 1000, chunk 100 and
        // 4 workers give worker 1 [100, 200), [500, 600) and [900, 1000).
        for (long long begin = static_cast<long long>(worker) * chunk; begin < count;
             begin += static_cast<long long>(workers) * chunk)
            part(static_cast<int>(begin), static_cast<int>(std::min<long long>(begin + chunk, count)));
    });
}

namespace {
constexpr int S = LinesPerStrip;
}

void WriteStripRows(ChannelArray& pixels, int firstRow, int rows, int width, const StripBuffers& strip,
                    const std::uint32_t* order)
{
    for (int s = 0; s < rows; ++s) {
        std::int32_t* row = pixels.Row(firstRow + s);
        for (int x = 0; x < width; ++x) {
            // order maps column x to a point of the strip; a null order keeps x.
            const std::size_t at = static_cast<std::size_t>(order ? order[x] : x) * S + s;
            row[x * ChannelCount] = strip.integers[0][at];
            row[x * ChannelCount + 1] = strip.integers[1][at];
            row[x * ChannelCount + 2] = strip.integers[2][at];
        }
    }
}

std::size_t StripMatrix::SizeFor(int lines, int points)
{
    const std::size_t strips = static_cast<std::size_t>((lines + S - 1) / S);
    // Each group of lines gets room for at least LinesPerStrip points, so LoadStrip can always
    // read a whole 8 x 8 block.
    return strips * static_cast<std::size_t>(std::max(points, S)) * S;
}

void StripMatrix::StoreStrip(int firstLine, const double* strip, const std::uint32_t* order)
{
    // Point k of line s in the group lands at (group * paddedPoints + k) * S + s.
    double* out = values + static_cast<std::size_t>(firstLine / S) * paddedPoints * S;
    if (!order) {
        std::copy_n(strip, static_cast<std::size_t>(points) * S, out);
        return;
    }
    for (int k = 0; k < points; ++k)
        std::copy_n(strip + static_cast<std::size_t>(order[k]) * S, S, out + static_cast<std::size_t>(k) * S);
}

namespace {
DIPWB_VECTOR_CLONES void CopyDivided(double* out, const double* strip, const std::uint32_t* order, int points,
                                     double divisor)
{
    // order is read for every point here, so it must be given.
    for (int k = 0; k < points; ++k) {
        const double* in = strip + static_cast<std::size_t>(order[k]) * S;
        for (int s = 0; s < S; ++s)
            out[k * S + s] = in[s] / divisor;
    }
}

DIPWB_VECTOR_CLONES void TransposeBlocks(const double* values, int strips, int paddedPoints, int k0, double* strip)
{
    // Point k0 + s of group line j becomes point block * S + j of strip line s. The strip then
    // holds eight matrix points as lines, running across every stored line.
    for (int block = 0; block < strips; ++block) {
        const double* in = values + (static_cast<std::size_t>(block) * paddedPoints + k0) * S;
        double* out = strip + static_cast<std::size_t>(block) * S * S;
        for (int s = 0; s < S; ++s)
            for (int j = 0; j < S; ++j)
                out[j * S + s] = in[s * S + j];
    }
}
} // namespace

void StripMatrix::StoreStripDivided(int firstLine, const double* strip, const std::uint32_t* order, double divisor)
{
    CopyDivided(values + static_cast<std::size_t>(firstLine / S) * paddedPoints * S, strip, order, points, divisor);
}

void StripMatrix::LoadStrip(int k0, double* strip) const
{
    TransposeBlocks(values, (lines + S - 1) / S, paddedPoints, k0, strip);
}
