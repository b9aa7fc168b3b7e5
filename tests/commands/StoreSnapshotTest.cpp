#include "engine/commands/Commands.h"
#include "engine/commands/StoreSnapshot.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

constexpr std::size_t Unlimited = std::numeric_limits<std::size_t>::max();

// Every part of the store a state is made of, copied.
struct StoreContent {
    explicit StoreContent(const PictureStore& store)
        : source(store.SourcePicture()), result(store.ResultPicture()), work(store.WorkBitmap),
          src(store.SrcPixels.Data(), store.SrcPixels.Data() + ChannelArray::Count),
          dst(store.DstPixels.Data(), store.DstPixels.Data() + ChannelArray::Count), flags{store.FftDone, store.DctDone,
                                                                                           store.WalshDone},
          held(store.CoefficientsHeld), equalised(store.Equalised), random(SharedRandom())
    {
        for (const SpectrumBuffer& channel : store.SpectrumBuf)
            for (std::size_t k = 0; k < SpectrumCapacity; ++k)
                spectrum.push_back({channel.Data()[k].re, channel.Data()[k].im});
    }
    bool operator==(const StoreContent&) const = default;

    Bitmap source, result, work;
    std::vector<std::int32_t> src, dst;
    std::vector<std::pair<double, double>> spectrum;
    std::array<std::int32_t, 3> flags;
    TransformFlag held;
    bool equalised;
    std::minstd_rand random;
};

void RunOn(PictureStore& store, const Invocation& invocation)
{
    ASSERT_TRUE(Execute(store, invocation, {}).IsOk()) << invocation.Name();
}

// A state put back gives the store exactly as it was captured, whatever ran
// since: both pictures, the values, the spectrum, the flags and the diffuse
// generator.
TEST(StoreSnapshot, ARestoredStateIsTheStoreAsItWasCaptured)
{
    SnapshotMemory memory(Unlimited, Unlimited);
    PictureStore store;
    RunOn(store, commands::Fft()({}));
    RunOn(store, commands::Diffuse()({}));
    // WorkBitmap may lag behind the shown picture until settled.
    store.SettleWork();
    const StoreContent captured(store);
    const auto state = CaptureState(memory, store, nullptr, AllFields, nullptr);

    RunOn(store, commands::Fft()({}));
    RunOn(store, commands::FrequencyFilter()({.kind = FilterKind::Butterworth, .d0 = 20, .n = 2}));
    RunOn(store, commands::Diffuse()({}));
    RunOn(store, commands::Resize()({.width = 30, .height = 20}));
    RunOn(store, commands::Dct()({}));
    ASSERT_FALSE(StoreContent(store) == captured);

    RestoreState(store, *state, nullptr, AllFields);
    store.SettleWork();
    const StoreContent restored(store);
    EXPECT_EQ(restored.source, captured.source);
    EXPECT_EQ(restored.result, captured.result);
    EXPECT_EQ(restored.work, captured.work);
    EXPECT_TRUE(restored.src == captured.src);
    EXPECT_TRUE(restored.dst == captured.dst);
    EXPECT_TRUE(restored.spectrum == captured.spectrum);
    EXPECT_EQ(restored.flags, captured.flags);
    EXPECT_EQ(restored.held, captured.held);
    EXPECT_EQ(restored.equalised, captured.equalised);
    EXPECT_TRUE(restored.random == captured.random);
}

// What did not change is shared with the state before: the parts not
// marked changed as they are, and every chunk of values and of the spectrum
// that holds the same numbers.
TEST(StoreSnapshot, AStateSharesWhatDidNotChangeWithTheOneBefore)
{
    SnapshotMemory memory(Unlimited, Unlimited);
    PictureStore store;
    RunOn(store, commands::Fft()({}));
    const auto before = CaptureState(memory, store, nullptr, AllFields, nullptr);
    const std::size_t footprint = memory.Footprint();

    // Desaturate writes the values and the pictures, not the source or the spectrum.
    RunOn(store, commands::Desaturate()({}));
    const auto after = CaptureState(memory, store, before.get(), ValuesField | PicturesField, nullptr);
    EXPECT_EQ(after->source, before->source);
    EXPECT_NE(after->result, before->result);
    EXPECT_EQ(after->spectrum, before->spectrum);
    // The 256 x 256 picture leaves the rows below it as they were.
    const std::size_t lastChunk = ValueChunkCount - 1;
    EXPECT_EQ(after->values[lastChunk], before->values[lastChunk]);
    EXPECT_NE(after->values[0], before->values[0]);

    // Marked changed but the same: still shared, chunk by chunk.
    const auto same = CaptureState(memory, store, after.get(), AllFields, nullptr);
    EXPECT_EQ(same->source, after->source);
    EXPECT_EQ(same->result, after->result);
    EXPECT_EQ(same->values, after->values);
    EXPECT_EQ(same->spectrum, after->spectrum);
    EXPECT_LT(memory.Footprint() - footprint, footprint);
}

// An empty spectrum takes no memory, and restoring it zeroes the store's.
TEST(StoreSnapshot, AnAllZeroSpectrumIsKeptAsNothing)
{
    SnapshotMemory memory(Unlimited, Unlimited);
    PictureStore store;
    const auto empty = CaptureState(memory, store, nullptr, AllFields, nullptr);
    for (const auto& part : empty->spectrum)
        EXPECT_EQ(part, nullptr);
    RunOn(store, commands::Fft()({}));
    const auto transformed = CaptureState(memory, store, empty.get(), AllFields, nullptr);
    EXPECT_NE(transformed->spectrum[0], nullptr);
    RestoreState(store, *empty, transformed.get(), 0);
    for (const SpectrumBuffer& channel : store.SpectrumBuf)
        for (std::size_t k = 0; k < SpectrumCapacity; k += 997)
            ASSERT_EQ(channel.Data()[k].re, 0.0);
}

} // namespace
