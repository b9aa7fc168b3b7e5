#include "transforms/StripPasses.h"

#include <algorithm>
#include <array>
#include <memory>
#include <thread>
#include <vector>

namespace {
constexpr int MaxWorkers = 8;

int& Workers()
{
    static int workers = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, MaxWorkers);
    return workers;
}

StripBuffers& BuffersOf(int worker)
{
    static std::array<std::unique_ptr<StripBuffers>, MaxWorkers> buffers;
    auto& slot = buffers[static_cast<std::size_t>(worker)];
    if (!slot)
        slot = std::make_unique<StripBuffers>();
    return *slot;
}
} // namespace

int TransformWorkers() { return Workers(); }
void SetTransformWorkers(int workers) { Workers() = std::clamp(workers, 1, MaxWorkers); }

void ForEachStrip(int lines, const std::function<void(StripBuffers&, int)>& pass)
{
    const int strips = (lines + LinesPerStrip - 1) / LinesPerStrip;
    const int workers = std::min(Workers(), strips);
    // Buffers are made here, on one thread, before any worker starts.
    for (int w = 0; w < workers; ++w)
        BuffersOf(w);
    auto run = [&](int worker) {
        StripBuffers& buffers = BuffersOf(worker);
        for (int strip = worker; strip < strips; strip += workers)
            pass(buffers, strip * LinesPerStrip);
    };
    std::vector<std::jthread> helpers;
    for (int w = 1; w < workers; ++w)
        helpers.emplace_back(run, w);
    run(0);
}

double* ScratchMatrix(int which, std::size_t size)
{
    static std::array<std::vector<double>, 4> matrices;
    auto& matrix = matrices[static_cast<std::size_t>(which)];
    if (matrix.size() < size)
        matrix.resize(size);
    return matrix.data();
}
