/*
 * Keeps the source picture, its pixels as separate channel integers in SrcPixels, and the work
 * bitmap that results are drawn into before PublishResult copies it to the shown result. Opening a
 * picture replaces the source, rereads its pixels, resizes the work bitmap and then calls
 * OnSourceChanged.
 */
#include "app/PictureStore.h"

#include "app/BuiltinPictures.h"

#include <algorithm>
#include <cstring>

PictureStore::PictureStore()
    : sourcePicture_(BuiltinSourcePicture()), resultPicture_(BuiltinResultPicture())
{
    // The arrays start all 0, so only the built-in picture's area is written.
    ReadSourcePixels();
    WorkBitmap = Bitmap(Width(), Height());
}

void PictureStore::AcceptOpenedPicture(Bitmap picture)
{
    // A picture larger than MaxSide on either side is dropped without a word, leaving the store as
    // it was.
    if (picture.Width() > MaxSide || picture.Height() > MaxSide)
        return;
    sourcePicture_ = std::move(picture);
    // The whole array is cleared first: ReadSourcePixels writes only the new picture's area, and a
    // larger earlier picture would otherwise leave its pixels beyond it.
    std::memset(SrcPixels.Data(), 0, ChannelArray::Count * sizeof(std::int32_t));
    ReadSourcePixels();
    WorkBitmap = Bitmap(Width(), Height());
    if (OnSourceChanged)
        OnSourceChanged();
}

void PictureStore::ReadSourcePixels()
{
    const int width = Width();
    for (int i = 0; i < Height(); ++i) {
        const std::uint32_t* in = sourcePicture_.Row(i);
        std::int32_t* out = SrcPixels.Row(i);
        for (int j = 0; j < width; ++j, out += ChannelCount) {
            out[0] = Bitmap::Red(in[j]);
            out[1] = Bitmap::Green(in[j]);
            out[2] = Bitmap::Blue(in[j]);
        }
    }
}

std::int32_t* PictureStore::FlagField(TransformFlag flag)
{
    switch (flag) {
    case TransformFlag::Fft: return &FftDone;
    case TransformFlag::Dct: return &DctDone;
    case TransformFlag::Walsh: return &WalshDone;
    case TransformFlag::None: break;
    }
    // TransformFlag::None has no field, so callers get null for it.
    return nullptr;
}

void PictureStore::PublishResult()
{
    resultPicture_ = WorkBitmap;
    if (OnResultPublished)
        OnResultPublished();
}

void PictureStore::ClampedDisplayPass()
{
    // Only the area both sizes share is drawn, so a work bitmap of another size than the store is
    // never overrun.
    const int width = std::min(Width(), WorkBitmap.Width());
    const int height = std::min(Height(), WorkBitmap.Height());
    for (int y = 0; y < height; ++y) {
        const std::int32_t* in = DstPixels.Row(y);
        std::uint32_t* out = WorkBitmap.Row(y);
        for (int x = 0; x < width; ++x, in += ChannelCount)
            out[x] = Bitmap::Rgb(ClampChannel(in[0]), ClampChannel(in[1]), ClampChannel(in[2]));
    }
    PublishResult();
}
