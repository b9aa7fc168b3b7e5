#include "engine/core/PictureStore.h"

#include "engine/core/Parallel.h"
#include "engine/core/VectorClones.h"
#include "engine/core/BuiltinPictures.h"
#include "engine/core/MemoryUse.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

PictureStore::PictureStore() : sourcePicture_(BuiltinSourcePicture()), resultPicture_(BuiltinResultPicture())
{
    // The arrays start all 0, so only the built-in picture's area is written.
    ReadSourcePixels(false);
    WorkBitmap = Bitmap(Width(), Height());
}

PictureStore::~PictureStore() { FinishWarmUp(); }

void PictureStore::StartWarmUp(std::function<void()> tables)
{
    FinishWarmUp();
    // Without threads the first presses back and build what they need themselves.
    if (!ThreadsAvailable)
        return;
    auto warmUp = [this, tables = std::move(tables)] {
#if !defined(__EMSCRIPTEN__)
        // Only on a core that nothing else wants: a command running beside the
        // warm-up has both cores to itself. (A page's threads have no priorities.)
        const sched_param idle{};
        pthread_setschedparam(pthread_self(), SCHED_IDLE, &idle);
#endif
        // What an open writes first, then what the operations write.
        SrcPixels.Populate();
        DstPixels.Populate();
        for (const SpectrumBuffer& buffer : SpectrumBuf)
            buffer.Populate();
        // Everything here is ahead of need: what cannot be had now, the
        // command that needs it asks for (and reports) itself.
        try {
            // Under a limit of the address space the transforms' matrices
            // wait for the first transform: a script without one never maps them.
            if (!AddressSpaceLimit()) {
                Scratch.ReserveMatrices();
                Scratch.PopulateMatrices();
            }
            if (tables)
                tables();
        } catch (...) {
        }
    };
    try {
        warmUp_ = std::thread(std::move(warmUp));
    } catch (const std::system_error&) {
        // No thread to be had: the first presses back their memory themselves.
    }
}

void PictureStore::FinishWarmUp()
{
    if (warmUp_.joinable())
        warmUp_.join();
}

std::vector<MemoryRange> PictureStore::BigArrays() const
{
    std::vector<MemoryRange> ranges{
        {"SrcPixels", SrcPixels.Data(), ChannelArray::Count * sizeof(std::int32_t)},
        {"DstPixels", DstPixels.Data(), ChannelArray::Count * sizeof(std::int32_t)},
    };
    for (std::size_t c = 0; c < SpectrumBuf.size(); ++c)
        ranges.push_back({"spectrum " + std::to_string(c), SpectrumBuf[c].Data(), SpectrumCapacity * sizeof(Complex)});
    Scratch.AddMatrixRanges(ranges);
    return ranges;
}

void PictureStore::AcceptOpenedPicture(Bitmap picture)
{
    if (picture.Width() > MaxSide || picture.Height() > MaxSide)
        return;
    WorkBitmap.Reserve(picture.Width(), picture.Height());
    sourcePicture_ = std::move(picture);
    ReadSourcePixels(true);
    // The same bitmap is refilled, so an open writes to pages already mapped.
    WorkBitmap.Reset(Width(), Height());
    // A fresh white surface: nothing in it is meant to follow the shown picture.
    behind_ = {};
    workIsFresh_ = true;
    drawing_ = {};
    if (OnSourceChanged)
        OnSourceChanged();
}

void PictureStore::ReadSourcePixels(bool zeroTheRest)
{
    // Every value is written once: the picture's, then 0 for the rest of its
    // rows and for the rows below it (unless the array is known to be 0 there).
    const int width = Width();
    const int height = Height();
    ForEachRange(zeroTheRest ? MaxSide : height, [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            std::int32_t* out = SrcPixels.Row(i);
            int filled = 0;
            if (i < height) {
                const std::uint32_t* in = sourcePicture_.Row(i);
                for (int j = 0; j < width; ++j, out += ChannelCount) {
                    out[0] = Bitmap::Red(in[j]);
                    out[1] = Bitmap::Green(in[j]);
                    out[2] = Bitmap::Blue(in[j]);
                }
                filled = width * ChannelCount;
            }
            if (zeroTheRest)
                std::memset(out, 0, (ChannelArray::RowStride - static_cast<std::size_t>(filled)) * sizeof(std::int32_t));
        }
    });
}

std::int32_t* PictureStore::FlagField(TransformFlag flag)
{
    switch (flag) {
    case TransformFlag::Fft: return &FftDone;
    case TransformFlag::Dct: return &DctDone;
    case TransformFlag::Walsh: return &WalshDone;
    case TransformFlag::None: break;
    }
    return nullptr;
}

void PictureStore::CatchUp(PixelRect area)
{
    area.x1 = std::min({area.x1, WorkBitmap.Width(), resultPicture_.Width()});
    area.y1 = std::min({area.y1, WorkBitmap.Height(), resultPicture_.Height()});
    if (area.Empty())
        return;
    ForEachRange(area.y1 - area.y0, [&](int begin, int end) {
        for (int y = area.y0 + begin; y < area.y0 + end; ++y)
            std::copy(std::as_const(resultPicture_).Row(y) + area.x0, std::as_const(resultPicture_).Row(y) + area.x1,
                      WorkBitmap.Row(y) + area.x0);
    });
}

void PictureStore::BeginResult(PixelRect drawnInFull)
{
    // A publish of another size copies: its memory is taken now.
    resultPicture_.Reserve(std::max(WorkBitmap.Width(), drawnInFull.x1), std::max(WorkBitmap.Height(), drawnInFull.y1));
    drawnInFull.x1 = std::min(drawnInFull.x1, WorkBitmap.Width());
    drawnInFull.y1 = std::min(drawnInFull.y1, WorkBitmap.Height());
    // Where the operation draws everything, what lags behind is drawn over.
    if (!behind_.Within(drawnInFull)) {
        CatchUp(behind_);
        behind_ = {};
    }
    drawing_ = drawnInFull;
    begun_ = true;
    CoefficientsHeld = TransformFlag::None;
}

void PictureStore::AbandonResult()
{
    drawing_ = {};
    begun_ = false;
}

void PictureStore::PublishResult()
{
    // An operation that publishes without drawing shows WorkBitmap as it is.
    if (!begun_)
        BeginResult();
    const int width = WorkBitmap.Width();
    const bool sameSize = resultPicture_.Width() == width && resultPicture_.Height() == WorkBitmap.Height();
    // Outside what the operation drew, the picture traded away must be the
    // one shown, which a fresh surface is not.
    const PixelRect whole{0, 0, WorkBitmap.Width(), WorkBitmap.Height()};
    const bool trade = sameSize && TradeOnPublish && !drawing_.Empty() && (!workIsFresh_ || whole.Within(drawing_));
    if (trade) {
        std::swap(WorkBitmap, resultPicture_);
    } else if (sameSize) {
        // Into the memory the shown picture has, rows split between the workers.
        ForEachRange(WorkBitmap.Height(), [&](int begin, int end) {
            std::copy_n(std::as_const(WorkBitmap).Row(begin),
                        static_cast<std::size_t>(end - begin) * static_cast<std::size_t>(width), resultPicture_.Row(begin));
        });
    } else {
        resultPicture_ = WorkBitmap;
    }
    // After a copy both hold the same picture; after a trade WorkBitmap holds
    // the one shown before, which differs only where the operation drew.
    behind_ = trade ? drawing_ : PixelRect{};
    drawing_ = {};
    workIsFresh_ = false;
    begun_ = false;
    NewResultNumber();
    if (OnResultPublished)
        OnResultPublished();
}

void PictureStore::SettleWork()
{
    if (!workIsFresh_)
        CatchUp(behind_);
    behind_ = {};
}

void PictureStore::RestorePictures(const Pixels* source, Pixels result, bool workIsFresh)
{
    if (source != nullptr)
        sourcePicture_.Reserve(source->width, source->height);
    resultPicture_.Reserve(result.width, result.height);
    const int width = source != nullptr ? source->width : Width();
    const int height = source != nullptr ? source->height : Height();
    WorkBitmap.Reserve(workIsFresh ? width : result.width, workIsFresh ? height : result.height);
    if (source != nullptr) {
        sourcePicture_.Assign(source->width, source->height, source->data);
        ReadSourcePixels(true);
    }
    resultPicture_.Assign(result.width, result.height, result.data);
    if (workIsFresh)
        WorkBitmap.Reset(Width(), Height());
    else
        WorkBitmap.Assign(result.width, result.height, result.data);
    behind_ = {};
    drawing_ = {};
    begun_ = false;
    workIsFresh_ = workIsFresh;
    NewResultNumber();
    if (source != nullptr && OnSourceChanged)
        OnSourceChanged();
    if (OnResultPublished)
        OnResultPublished();
}

namespace {

DIPWB_VECTOR_CLONES void DrawClamped(const std::int32_t* __restrict values, std::uint32_t* __restrict row, int width)
{
    for (int c = 0; c < width; ++c, values += ChannelCount)
        row[c] = Bitmap::Rgb(ClampChannel(values[0]), ClampChannel(values[1]), ClampChannel(values[2]));
}

DIPWB_VECTOR_CLONES void DrawLowBytes(const std::int32_t* __restrict values, std::uint32_t* __restrict row, int width)
{
    for (int c = 0; c < width; ++c, values += ChannelCount)
        row[c] = Bitmap::Rgb(values[0] & 0xFF, values[1] & 0xFF, values[2] & 0xFF);
}

} // namespace

void PictureStore::DrawResultRow(int i, const std::int32_t* values, DrawRule rule, int begin, int end)
{
    end = std::min(end, DrawnWidth());
    if (i >= DrawnHeight() || begin >= end)
        return;
    values += static_cast<std::ptrdiff_t>(begin) * ChannelCount;
    std::uint32_t* row = WorkBitmap.Row(i) + begin;
    if (rule == DrawRule::Clamped)
        DrawClamped(values, row, end - begin);
    else
        DrawLowBytes(values, row, end - begin);
}

void PictureStore::ClampedDisplayPass(int firstRow)
{
    firstRow = std::max(firstRow, 0);
    if (!begun_)
        BeginResult(DrawnArea());
    ForEachRange(std::max(DrawnHeight() - firstRow, 0), [&](int begin, int end) {
        for (int y = firstRow + begin; y < firstRow + end; ++y)
            DrawResultRow(y, DstPixels.Row(y));
    });
    PublishResult();
}
