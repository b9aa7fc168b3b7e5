/*
 * Turns the kept FFT spectrum, or the coefficients held in DstPixels, into pictures and readouts
 * for the current block. A view pixel maps to an entry (u, v), optionally shifted so that entry
 * (0, 0) is in the middle. The entry is read from SpectrumBuf at u * h + v, or from DstPixels at
 * row v and column u, and QuantityOf reduces it to one number. A view gathers each channel's
 * numbers, finds their range and maps them to grays. ViewSourceReady and SpectrumIsStale tell
 * whether the data exists and whether it was made for the block the readers index with.
 */
#include "engine/views/FrequencyView.h"

#include "engine/core/FrequencyDistance.h"
#include "engine/core/Parallel.h"
#include "engine/core/PictureStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

// The block of the store's current size, which can differ from the one the spectrum was made for.
TransformBlock ViewBlock(const PictureStore& store) { return TransformBlockOf(store.Width(), store.Height()); }

bool ViewSourceReady(const PictureStore& store, ViewSource source)
{
    // The spectrum needs a finished FFT; the coefficients need any held transform flag.
    return source == ViewSource::Spectrum ? store.FftDone != 0 : store.CoefficientsHeld != TransformFlag::None;
}

bool SpectrumIsStale(const PictureStore& store)
{
    // Stale means an FFT is kept but for a block other than the current one, for example after a
    // picture of another size is opened.
    return store.FftDone != 0 && !(store.SpectrumBlock == ViewBlock(store));
}

// Centring applies only to the spectrum; coefficients are always shown from the corner.
bool ViewCentred(const ViewOptions& options) { return options.centred && options.source == ViewSource::Spectrum; }

Entry EntryOfViewPixel(int x, int y, int w, int h, bool centred)
{
    if (!centred)
        return {x, y};
    // Shifts by half the size with wraparound. With w = 8, view x 4 shows u 0 and view x 0 shows u
    // 4. With w = 5, view x 3 shows u 0.
    return {(x + w / 2) % w, (y + h / 2) % h};
}

Complex SourceEntry(const PictureStore& store, ViewSource source, int channel, int u, int v)
{
    if (source == ViewSource::Coefficients)
        return {static_cast<double>(store.DstPixels(v, u, channel)), 0.0};
    const int h = ViewBlock(store).h;
    // Spectrum entries are stored line u after line u, h entries each, as Fft2D lays them out.
    return store.SpectrumBuf[static_cast<std::size_t>(channel)][static_cast<std::size_t>(u) * h + v];
}

double QuantityOf(ViewQuantity quantity, Complex entry)
{
    switch (quantity) {
    // log(1 + |F|) keeps a zero entry at 0 and compresses the large low-frequency values.
    case ViewQuantity::LogMagnitude: return std::log(1.0 + std::sqrt(entry.re * entry.re + entry.im * entry.im));
    case ViewQuantity::Magnitude: return std::sqrt(entry.re * entry.re + entry.im * entry.im);
    case ViewQuantity::Phase: return std::atan2(entry.im, entry.re);
    case ViewQuantity::Real: return entry.re;
    case ViewQuantity::Imaginary: return entry.im;
    }
    // Reached only for a value outside the listed quantities.
    return 0.0;
}

namespace {
SpectrumPicture BuildSpectrumViewOf(const PictureStore& store, const ViewOptions& options, const TransformBlock& block)
{
    const int w = block.w;
    const int h = block.h;
    const bool centred = ViewCentred(options);
    const bool all = options.channel == ViewChannel::Rgb;
    // A single channel is taken by its enumerator's value, which is used as the channel index.
    const int first = all ? 0 : static_cast<int>(options.channel);
    const int count = all ? 3 : 1;
    SpectrumPicture picture;
    picture.image = ByteImage(w, h, count);
    const std::size_t entries = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The quantity of every entry, in view order, then its range, then the grays.
    std::vector<double> values(entries * static_cast<std::size_t>(count));
    // Each channel gets its own range and is written to its own byte slot, k, of every pixel.
    for (int k = 0; k < count; ++k) {
        double* out = values.data() + entries * static_cast<std::size_t>(k);
        const int channel = first + k;
        const Complex* spectrum = store.SpectrumBuf[static_cast<std::size_t>(channel)].Data();
        // Rows may be done at the same time; each row writes only its own slots in out.
        ForEachRange(h, [&](int begin, int end) {
            for (int y = begin; y < end; ++y)
                for (int x = 0; x < w; ++x) {
                    const Entry e = EntryOfViewPixel(x, y, w, h, centred);
                    const Complex entry = options.source == ViewSource::Spectrum
                                              ? spectrum[static_cast<std::size_t>(e.u) * h + e.v]
                                              : Complex{static_cast<double>(store.DstPixels(e.v, e.u, channel)), 0.0};
                    out[static_cast<std::size_t>(y) * w + x] = QuantityOf(options.quantity, entry);
                }
        });
        // Phase always maps over [-pi, pi], so a given angle shows the same gray in every picture.
        // Every other quantity is stretched over its own smallest and largest values.
        double low = -std::numbers::pi;
        double high = std::numbers::pi;
        if (options.quantity != ViewQuantity::Phase) {
            const auto [smallest, largest] = std::minmax_element(out, out + entries);
            low = *smallest;
            high = *largest;
        }
        picture.low[static_cast<std::size_t>(k)] = low;
        picture.high[static_cast<std::size_t>(k)] = high;
        std::uint8_t* bytes = picture.image.bytes.data();
        ForEachRange(h, [&](int begin, int end) {
            // The image is interleaved, so channel k of pixel i is at i * count + k.
            for (std::size_t i = static_cast<std::size_t>(begin) * w; i < static_cast<std::size_t>(end) * w; ++i)
                bytes[i * static_cast<std::size_t>(count) + static_cast<std::size_t>(k)] = GrayInRange(out[i], low, high);
        });
    }
    return picture;
}
} // namespace

SpectrumPicture BuildSpectrumView(const PictureStore& store, const ViewOptions& options)
{
    return BuildSpectrumViewOf(store, options, ViewBlock(store));
}

Bitmap CentredLogDisplay(const PictureStore& store)
{
    Bitmap shown = store.ResultPicture();
    // The block the last FFT transformed, which a later open of another size does not change.
    const SpectrumPicture view = BuildSpectrumViewOf(
        store, {ViewQuantity::LogMagnitude, true, ViewChannel::Rgb, ViewSource::Spectrum}, store.SpectrumBlock);
    // Only the overlap of the view and the result picture is overwritten; any result pixels beyond
    // it keep their values.
    const int w = std::min(view.image.width, shown.Width());
    const int h = std::min(view.image.height, shown.Height());
    for (int y = 0; y < h; ++y) {
        std::uint32_t* row = shown.Row(y);
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* rgb = view.image.Pixel(x, y);
            row[x] = Bitmap::Rgb(rgb[0], rgb[1], rgb[2]);
        }
    }
    return shown;
}

Readout ReadoutAt(const PictureStore& store, const ViewOptions& options, int channel, int x, int y)
{
    const TransformBlock block = ViewBlock(store);
    const bool centred = ViewCentred(options);
    const Entry e = EntryOfViewPixel(x, y, block.w, block.h, centred);
    Readout readout;
    // In a centred view, entries from the half size upward are shown as negative frequencies: with
    // w = 8, u 6 reads as -2.
    readout.u = centred && e.u >= block.w / 2 ? e.u - block.w : e.u;
    readout.v = centred && e.v >= block.h / 2 ? e.v - block.h : e.v;
    // A 1-wide block has only entry 0: nothing to sign.
    if (block.w == 1)
        readout.u = 0;
    if (block.h == 1)
        readout.v = 0;
    readout.entry = SourceEntry(store, options.source, channel, e.u, e.v);
    readout.magnitude = QuantityOf(ViewQuantity::Magnitude, readout.entry);
    // The phase is shown in degrees, from -180 to 180.
    readout.phaseDegrees = std::atan2(readout.entry.im, readout.entry.re) * 180.0 / std::numbers::pi;
    // Distances of the stored entry from the corner origin and from the centred origin, as the
    // filters measure them.
    readout.cornerDistance =
        std::sqrt(static_cast<double>(SquaredDistance(e.u, e.v, block.w, block.h, FilterDistance::Corner)));
    readout.centredDistance =
        std::sqrt(static_cast<double>(SquaredDistance(e.u, e.v, block.w, block.h, FilterDistance::Centred)));
    return readout;
}
