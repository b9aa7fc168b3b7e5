#pragma once

#include "engine/core/Bitmap.h"
#include "engine/core/ByteImage.h"
#include "engine/core/Complex.h"
#include "engine/core/TransformBlock.h"

#include <array>

class PictureStore;

// What the spectrum view shows of each entry.
enum class ViewQuantity { LogMagnitude, Magnitude, Phase, Real, Imaginary };
enum class ViewChannel { Red, Green, Blue, Rgb };
// The kept FFT spectrum, or the coefficients the last DCT or Walsh transform
// left in DstPixels (real numbers, as stored).
enum class ViewSource { Spectrum, Coefficients };

struct ViewOptions {
    ViewQuantity quantity = ViewQuantity::LogMagnitude;
    bool centred = true; // entry (0, 0) in the middle; the coefficients are always shown as stored
    ViewChannel channel = ViewChannel::Rgb;
    ViewSource source = ViewSource::Spectrum;
    bool operator==(const ViewOptions&) const = default;
};

// The block the view covers: the current transform block of the store.
TransformBlock ViewBlock(const PictureStore& store);
// Whether the store has what the source needs: an fft for the spectrum, a
// dct or walsh whose coefficients DstPixels still holds for the coefficients.
bool ViewSourceReady(const PictureStore& store, ViewSource source);
// Whether the kept spectrum was made from a picture of another block than
// the current picture's (an open of another size since the last fft): the
// current block would slice it wrongly, so it needs a new FFT.
bool SpectrumIsStale(const PictureStore& store);
// Whether the options centre the view (the coefficients never are).
bool ViewCentred(const ViewOptions& options);

// The entry (u, v) that pixel (x, y) of a w x h view shows: (x, y) as stored,
// ((x + w/2) mod w, (y + h/2) mod h) centred.
struct Entry {
    int u = 0;
    int v = 0;
};
Entry EntryOfViewPixel(int x, int y, int w, int h, bool centred);

// Entry (u, v) of a channel (0 red, 1 green, 2 blue) of the source.
Complex SourceEntry(const PictureStore& store, ViewSource source, int channel, int u, int v);
// The quantity of an entry: ln(1 + |F|), |F|, atan2(Im, Re), Re or Im.
double QuantityOf(ViewQuantity quantity, Complex entry);

// The view at the block's size, one pixel per entry: gray for one channel,
// red, green and blue for all three. Each channel is mapped over its own
// range, g = round-half-up(255 (x - min) / (max - min)), 0 when max = min; the
// phase over -pi..pi, g = round-half-up(255 (phase + pi) / (2 pi)).
struct SpectrumPicture {
    ByteImage image;
    // The range each shown channel was mapped from (the phase: -pi, pi).
    std::array<double, 3> low{};
    std::array<double, 3> high{};
};
SpectrumPicture BuildSpectrumView(const PictureStore& store, const ViewOptions& options);

// The lower box's picture while it shows an FFT, as a display that reads more
// easily than trunc(0.02 |F|): over the block the last FFT transformed, the
// entries centred and log-scaled as the spectrum view shows them (ln(1 + |F|),
// each channel over its own range); elsewhere the result as it is. Only a
// display: the result the store keeps, saves and copies stays as it is.
Bitmap CentredLogDisplay(const PictureStore& store);

// The numbers under view pixel (x, y): u and v (signed, -w/2 .. w/2 - 1, when
// centred), the parts, the modulus, the phase in degrees and the stored
// entry's distance D both ways the frequency operations measure it: from
// entry (0, 0) without wrap-around, and from the centre (the frequency the
// entry stands for).
struct Readout {
    int u = 0;
    int v = 0;
    Complex entry;
    double magnitude = 0.0;
    double phaseDegrees = 0.0;
    double cornerDistance = 0.0;
    double centredDistance = 0.0;
};
Readout ReadoutAt(const PictureStore& store, const ViewOptions& options, int channel, int x, int y);
