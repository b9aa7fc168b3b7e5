#include "engine/transforms/StripPasses.h"

#include "engine/core/PictureStore.h"
#include "engine/core/TransformBlock.h"
#include "engine/core/VectorClones.h"
#include "engine/transforms/DctWeights.h"
#include "engine/transforms/FftPlan.h"

#include <algorithm>
#include <array>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <emmintrin.h>
#endif

int StripWorkers(int lines) { return std::min(TransformWorkers(), (lines + LinesPerStrip - 1) / LinesPerStrip); }

void PrepareStripPasses(Workspace& workspace, const TransformBlock& block)
{
    for (int w = 0; w < std::max(StripWorkers(block.w), StripWorkers(block.h)); ++w)
        workspace.WorkerScratch<StripBuffers>(w);
    // The DCT's kernels run an FFT of twice the length.
    for (const int power : {block.wp, block.hp}) {
        PlanFor(power);
        if (power < MaxFftPower)
            PlanFor(power + 1);
        DctWeightsFor(power);
    }
}

void ForEachStrip(Workspace& workspace, int lines, const std::function<void(StripBuffers&, int)>& pass)
{
    ForEachStripOfWorker(workspace, lines,
                         [&](StripBuffers& buffers, int, int firstLine) { pass(buffers, firstLine); });
}

void ForEachStripOfWorker(Workspace& workspace, int lines, const std::function<void(StripBuffers&, int, int)>& pass)
{
    const int strips = (lines + LinesPerStrip - 1) / LinesPerStrip;
    const int workers = StripWorkers(lines);
    // Buffers are made here, on one thread, before any worker starts.
    for (int w = 0; w < workers; ++w)
        workspace.WorkerScratch<StripBuffers>(w);
    RunWorkers(workers, [&](int worker) {
        StripBuffers& buffers = workspace.WorkerScratch<StripBuffers>(worker);
        for (int strip = worker; strip < strips; strip += workers)
            pass(buffers, worker, strip * LinesPerStrip);
    });
}

namespace {
constexpr int S = LinesPerStrip;
}

void WriteStripRows(PictureStore& store, int firstRow, int rows, int width, const StripBuffers& strip,
                    const std::uint32_t* order)
{
    for (int s = 0; s < rows; ++s) {
        std::int32_t* row = store.DstPixels.Row(firstRow + s);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(order ? order[x] : x) * S + s;
            row[x * ChannelCount] = strip.integers[0][at];
            row[x * ChannelCount + 1] = strip.integers[1][at];
            row[x * ChannelCount + 2] = strip.integers[2][at];
        }
        // The whole drawn width: the columns beyond the block keep their
        // values, drawn as the display pass would draw them.
        store.DrawResultRow(firstRow + s, row);
    }
}

std::size_t StripMatrix::SizeFor(int lines, int points)
{
    const std::size_t strips = static_cast<std::size_t>((lines + S - 1) / S);
    return strips * static_cast<std::size_t>(std::max(points, S)) * S;
}

namespace {
// A strip's part of the matrix is one run of points * S values that the
// second pass reads only after every strip is stored, long after it has left
// the caches; the values are streamed past them, which spares reading each
// line of the matrix before writing it.
void StreamOrdered(double* out, const double* strip, const std::uint32_t* order, int points)
{
    for (int k = 0; k < points; ++k) {
        const double* in = strip + static_cast<std::size_t>(order ? order[k] : k) * S;
        double* to = out + static_cast<std::size_t>(k) * S;
#if defined(__EMSCRIPTEN__)
        // WebAssembly has no store that goes past the caches.
        std::copy(in, in + S, to);
    }
#else
        for (int s = 0; s < S; s += 2)
            _mm_stream_pd(to + s, _mm_loadu_pd(in + s));
    }
    _mm_sfence();
#endif
}

// Divides by 2^r through the exact reciprocal (see ReciprocalOfPowerOfTwo).
void CopyDivided(double* out, const double* strip, const std::uint32_t* order, int points, int r)
{
#if defined(__EMSCRIPTEN__)
    const double reciprocal = ReciprocalOfPowerOfTwo(r);
    for (int k = 0; k < points; ++k) {
        const double* in = strip + static_cast<std::size_t>(order[k]) * S;
        double* to = out + static_cast<std::size_t>(k) * S;
        for (int s = 0; s < S; ++s)
            to[s] = in[s] * reciprocal;
    }
#else
    const __m128d reciprocal = _mm_set1_pd(ReciprocalOfPowerOfTwo(r));
    for (int k = 0; k < points; ++k) {
        const double* in = strip + static_cast<std::size_t>(order[k]) * S;
        double* to = out + static_cast<std::size_t>(k) * S;
        for (int s = 0; s < S; s += 2)
            _mm_stream_pd(to + s, _mm_mul_pd(_mm_loadu_pd(in + s), reciprocal));
    }
    _mm_sfence();
#endif
}

DIPWB_VECTOR_CLONES void TransposeBlocks(const double* values, int strips, int paddedPoints, int k0, double* strip)
{
    for (int block = 0; block < strips; ++block) {
        const double* in = values + (static_cast<std::size_t>(block) * paddedPoints + k0) * S;
        double* out = strip + static_cast<std::size_t>(block) * S * S;
        for (int s = 0; s < S; ++s)
            for (int j = 0; j < S; ++j)
                out[j * S + s] = in[s * S + j];
    }
}
// A whole strip is converted with a count the compiler knows, which it turns
// into vector conversions.
DIPWB_VECTOR_CLONES void ConvertColumns(const std::int32_t* first, std::ptrdiff_t stride, int rows, int lanes,
                                        double* out)
{
    if (lanes == S) {
        for (int y = 0; y < rows; ++y) {
            const std::int32_t* row = first + y * stride;
            double* line = out + static_cast<std::size_t>(y) * S;
            for (int s = 0; s < S; ++s)
                line[s] = row[s * ChannelCount];
        }
        return;
    }
    for (int y = 0; y < rows; ++y) {
        const std::int32_t* row = first + y * stride;
        double* line = out + static_cast<std::size_t>(y) * S;
        for (int s = 0; s < S; ++s)
            line[s] = s < lanes ? row[s * ChannelCount] : 0.0;
    }
}

} // namespace

void ChannelColumns(const ChannelArray& values, int c, int x0, int lanes, int rows, double* strip)
{
    ConvertColumns(values.Row(0) + x0 * ChannelCount + c, static_cast<std::ptrdiff_t>(ChannelArray::RowStride), rows,
                   lanes, strip);
}

void StripMatrix::StoreStrip(int firstLine, const double* strip, const std::uint32_t* order)
{
    StreamOrdered(values + static_cast<std::size_t>(firstLine / S) * paddedPoints * S, strip, order, points);
}

void StripMatrix::StoreStripDivided(int firstLine, const double* strip, const std::uint32_t* order, int r)
{
    CopyDivided(values + static_cast<std::size_t>(firstLine / S) * paddedPoints * S, strip, order, points, r);
}

void StripMatrix::LoadStrip(int k0, double* strip) const
{
    TransposeBlocks(values, (lines + S - 1) / S, paddedPoints, k0, strip);
}
