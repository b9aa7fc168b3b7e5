// Opening a 1024 x 1024 24-bit bitmap into the store and the upper box,
// beside a plain read of the same file as the reference.
#include "engine/io/BmpCodec.h"
#include "engine/commands/Commands.h"
#include "qtio/PictureLoader.h"

#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The returned path lives in a function-local static, so the picture is built and encoded only on
// the first call. Every later run, in either benchmark, reads the same file.
const std::string& PictureFile()
{
    // The file goes to the system temp directory and replaces any earlier copy. A failed write
    // aborts the process, because neither benchmark can run without it.
    static const std::string path = [] {
        const std::string file = (std::filesystem::temp_directory_path() / "dipwb-bench-1024.bmp").string();
        Bitmap picture(1024, 1024);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x)
                picture.SetPixel(x, y, Bitmap::Rgb(x & 255, y & 255, (x ^ y) & 255));
        if (!WriteFileReplacing(file, EncodeBmp24(picture)).ok())
            std::abort();
        return file;
    }();
    return path;
}

void ReadFileReference(benchmark::State& state)
{
    for (auto _ : state) {
        // The reference reads the file's bytes and nothing else, capped at MaxPictureFileBytes.
        Result<std::vector<std::uint8_t>> file = ReadWholeFile(PictureFile(), MaxPictureFileBytes);
        benchmark::DoNotOptimize(file.value().data());
    }
}
BENCHMARK(ReadFileReference)->Unit(benchmark::kMillisecond);

void OpenBmp1024(benchmark::State& state)
{
    PictureStore store;
    QImage upperBox;
    // This callback plays the part of the upper box: on each source change it wraps the store's
    // 4-byte pixels in a QImage without copying them.
    store.OnSourceChanged = [&] {
        const Bitmap& shown = store.SourcePicture();
        upperBox = QImage(reinterpret_cast<const uchar*>(shown.Data()), shown.Width(), shown.Height(),
                          shown.Width() * 4, QImage::Format_RGB32);
    };
    for (auto _ : state) {
        // Each iteration runs the whole open command with the Qt loader, so reading, decoding, the
        // store update and the callback are all timed.
        const CommandOutcome outcome = Execute(store, commands::Open()({PictureFile()}), CommandContext{LoadPictureFile});
        if (!outcome.IsOk())
            state.SkipWithError(outcome.message.c_str());
        benchmark::DoNotOptimize(upperBox.constBits());
    }
}
BENCHMARK(OpenBmp1024)->Unit(benchmark::kMillisecond);

} // namespace
