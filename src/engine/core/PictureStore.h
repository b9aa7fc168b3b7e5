#pragma once

#include "engine/core/BigArray.h"
#include "engine/core/Bitmap.h"
#include "engine/core/Workspace.h"
#include "engine/core/Complex.h"
#include "engine/core/TransformBlock.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Largest accepted picture width and height.
inline constexpr int MaxSide = 1024;
inline constexpr int ChannelCount = 3;

// 1024 x 1024 x 3 signed 32-bit channel values, [row][column][channel],
// channel 0 red, 1 green, 2 blue, one contiguous row-major block.
class ChannelArray {
public:
    static constexpr std::size_t RowStride = static_cast<std::size_t>(MaxSide) * ChannelCount;
    static constexpr std::size_t Count = RowStride * MaxSide;

    ChannelArray() : values_(Count) {}

    std::int32_t& operator()(int row, int column, int channel) { return values_[Index(row, column, channel)]; }
    std::int32_t operator()(int row, int column, int channel) const { return values_[Index(row, column, channel)]; }
    std::int32_t* Row(int row) { return values_.Data() + Index(row, 0, 0); }
    const std::int32_t* Row(int row) const { return values_.Data() + Index(row, 0, 0); }
    std::int32_t* Data() { return values_.Data(); }
    const std::int32_t* Data() const { return values_.Data(); }
    void Populate() const { values_.Populate(); }

private:
    static std::size_t Index(int row, int column, int channel)
    {
        return static_cast<std::size_t>(row) * RowStride + static_cast<std::size_t>(column) * ChannelCount +
               static_cast<std::size_t>(channel);
    }
    ZeroedArray<std::int32_t> values_;
};

// The kept FFT spectrum of one channel: room for the largest transform block,
// 1024 x 1024 entries, zero until the first forward FFT.
using SpectrumBuffer = ZeroedArray<Complex>;
inline constexpr std::size_t SpectrumCapacity = static_cast<std::size_t>(MaxSide) * MaxSide;

enum class TransformFlag { None, Fft, Dct, Walsh };

// Columns [x0, x1) of rows [y0, y1); empty when either range is.
struct PixelRect {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    bool Empty() const { return x0 >= x1 || y0 >= y1; }
    bool Within(const PixelRect& other) const
    {
        return Empty() || (x0 >= other.x0 && y0 >= other.y0 && x1 <= other.x1 && y1 <= other.y1);
    }
};

// The working memory every operation shares: the opened picture's channel
// values, the last result's channel values, the drawing surface of results,
// the pictures of the two boxes, the transform flags and the kept spectrum.
// Operations read and write the fields in place; the GUI listens through the
// two callbacks and repaints.
class PictureStore {
public:
    PictureStore(); // starts from the built-in pictures
    PictureStore(const PictureStore&) = delete;
    PictureStore& operator=(const PictureStore&) = delete;
    ~PictureStore();

    // Has the kernel back the big arrays on a thread of its own, then runs
    // `tables` there (building the shared tables of the transforms), so that
    // none of it lands on the first press. Nothing in the store changes value
    // (the pages are backed without being written, and the tables are built
    // once under their own locks), so commands run beside it without waiting:
    // a command that comes first backs or builds what it needs itself.
    void StartWarmUp(std::function<void()> tables = {});
    // Waits until the warm-up has finished.
    void FinishWarmUp();

    std::int32_t FftDone = 0;
    std::int32_t DctDone = 0;
    std::int32_t WalshDone = 0;
    // Dct or Walsh while DstPixels holds the coefficients that transform
    // left there; None once any operation has drawn a result since.
    TransformFlag CoefficientsHeld = TransformFlag::None;
    // The transform block of the picture the kept spectrum was made from,
    // set by every forward FFT: after an open of another size the current
    // block slices the spectrum differently.
    TransformBlock SpectrumBlock;
    // The picture has been equalised at least once, so the processed
    // histogram has something to show.
    bool Equalised = false;
    ChannelArray SrcPixels;
    ChannelArray DstPixels;
    Bitmap WorkBitmap;
    std::array<SpectrumBuffer, ChannelCount> SpectrumBuf{
        SpectrumBuffer(SpectrumCapacity), SpectrumBuffer(SpectrumCapacity), SpectrumBuffer(SpectrumCapacity)};
    // Scratch memory of the operations on this store.
    Workspace Scratch;

    // The picture of the upper box: its size is the W x H of every operation.
    const Bitmap& SourcePicture() const { return sourcePicture_; }
    int Width() const { return sourcePicture_.Width(); }
    int Height() const { return sourcePicture_.Height(); }
    // The picture of the lower box: the last published result.
    const Bitmap& ResultPicture() const { return resultPicture_; }
    // A number that changes whenever the result may have become another one:
    // at every publish and whenever the undo history puts a state back.
    // What is kept for the explanation of a result is kept under it.
    std::uint64_t ResultNumber() const { return resultNumber_; }
    void NewResultNumber() { ++resultNumber_; }

    // Makes an opened picture (at most MaxSide in each direction) the source:
    // SrcPixels holds it and is 0 elsewhere, WorkBitmap is a new white bitmap
    // of its size. Everything else stays as it was. When the memory for the
    // new WorkBitmap cannot be had, nothing changes.
    void AcceptOpenedPicture(Bitmap picture);

    // The flag field a transform sets, or nullptr for TransformFlag::None.
    std::int32_t* FlagField(TransformFlag flag);

    // Draws one result pixel into WorkBitmap; r, g, b are already 0..255.
    // A pixel outside WorkBitmap's current size is skipped.
    void PlotResultPixel(int i, int j, int r, int g, int b)
    {
        if (WorkBitmap.Contains(j, i))
            WorkBitmap.SetPixel(j, i, Bitmap::Rgb(r, g, b));
    }
    // The part of the W x H picture that WorkBitmap covers, after a resize
    // smaller or larger than it: results are drawn there and only there.
    int DrawnWidth() const { return std::min(Width(), WorkBitmap.Width()); }
    int DrawnHeight() const { return std::min(Height(), WorkBitmap.Height()); }
    // How a result row's channel values become drawn 0..255 values: limited
    // to the range, or their low eight bits.
    enum class DrawRule { Clamped, LowByte };
    // Draws columns [begin, end) of result row i (`values` its channel values
    // from column 0 on, as in DstPixels) where WorkBitmap covers them.
    void DrawResultRow(int i, const std::int32_t* values, DrawRule rule = DrawRule::Clamped, int begin = 0,
                       int end = MaxSide);
    // Every operation that draws into WorkBitmap calls this first, with the
    // part of it that it will draw in full (nothing, if it draws only here and
    // there): WorkBitmap then holds, everywhere else, what the lower box shows.
    // It also takes the memory the publish will need (for a result as large as
    // WorkBitmap or that part), before anything is drawn.
    void BeginResult(PixelRect drawnInFull = {});
    // Forgets the result an operation began and could not finish (it ran out
    // of memory before it drew anything): the next one begins afresh.
    void AbandonResult();
    // The part of W x H that WorkBitmap covers.
    PixelRect DrawnArea() const { return {0, 0, DrawnWidth(), DrawnHeight()}; }
    // Shows WorkBitmap in the lower box. When the operation drew a part in
    // full and the size stayed, the two bitmaps trade their memory instead of
    // copying: WorkBitmap then holds the picture shown before, which lags
    // behind the shown one only in that part, and the next BeginResult brings
    // it up to date where the next operation does not draw over it.
    void PublishResult();
    // Draws DstPixels over W x H from row `firstRow` on (the rows above are
    // drawn already, after BeginResult(DrawnArea())), each channel clamped to
    // 0..255, then publishes.
    void ClampedDisplayPass(int firstRow = 0);
    // Off: every publish copies WorkBitmap, as a reference for tests.
    bool TradeOnPublish = true;

    // Between commands WorkBitmap is either a fresh white surface of W x H
    // (at start and after an open) or follows the shown picture: it holds
    // the same picture once SettleWork has brought the part that lags behind
    // after a trade up to date.
    bool WorkIsFresh() const { return workIsFresh_; }
    // Copies into WorkBitmap the part where it lags behind the shown picture.
    void SettleWork();
    // A picture's pixels as another owner keeps them, rows top to bottom.
    struct Pixels {
        int width = 0;
        int height = 0;
        const std::uint32_t* data = nullptr;
    };
    // Puts back pictures the undo history kept: the source (read into
    // SrcPixels again) unless it is null, the shown result, and WorkBitmap as
    // a fresh surface or following the result. Calls the listeners. The
    // memory it needs is taken first: when that fails, nothing has changed.
    void RestorePictures(const Pixels* source, Pixels result, bool workIsFresh);

    // The big arrays (channel values, spectrum, the transforms' matrices),
    // for the memory benchmark.
    std::vector<MemoryRange> BigArrays() const;

    std::function<void()> OnResultPublished;
    std::function<void()> OnSourceChanged;

private:
    void ReadSourcePixels(bool zeroTheRest);
    // Copies `area` of the shown picture into WorkBitmap, where both have it.
    void CatchUp(PixelRect area);

    // Where WorkBitmap lags behind the shown picture after a trade.
    PixelRect behind_;
    // The part the running operation draws in full, from BeginResult to the publish.
    PixelRect drawing_;
    bool begun_ = false;
    // WorkBitmap is a fresh white surface (at start and after an open), not
    // the shown picture: only an operation that draws all of it may trade.
    bool workIsFresh_ = true;
    std::uint64_t resultNumber_ = 0;

    Bitmap sourcePicture_;
    Bitmap resultPicture_;
    std::thread warmUp_;
};

constexpr int ClampChannel(std::int32_t value)
{
    const std::int32_t low = value < 0 ? 0 : value;
    return low > 255 ? 255 : low;
}

// The 0..255 a channel value is drawn as under `rule`.
constexpr int DrawnChannel(std::int32_t value, PictureStore::DrawRule rule)
{
    return rule == PictureStore::DrawRule::Clamped ? ClampChannel(value) : static_cast<int>(value & 0xFF);
}
