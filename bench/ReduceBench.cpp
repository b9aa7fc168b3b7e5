// Reducing a camera-sized picture (4000 x 3000) to fit the store, beside
// decoding it: the reduction alone, then opening a JPEG and a 24-bit bitmap
// to fit as the open command does, each beside its reference measured in the
// same run (decoding the JPEG whole with Qt; reading the bitmap's bytes).
#include "engine/core/AreaReduction.h"
#include "engine/io/BmpCodec.h"
#include "qtio/PictureLoader.h"

#include <QBuffer>
#include <QImage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

// A 4000 x 3000 picture is 12 million pixels, which FittedSize shrinks to fit the store.
constexpr int CameraWidth = 4000;
constexpr int CameraHeight = 3000;

// Smooth shading with fine detail, as a photo has: JPEG neither collapses it
// nor blows it up.
const Bitmap& CameraPicture()
{
    // The picture is built once, on first use, and shared by all three benchmarks.
    static const Bitmap picture = [] {
        Bitmap made(CameraWidth, CameraHeight);
        for (int y = 0; y < CameraHeight; ++y)
            for (int x = 0; x < CameraWidth; ++x)
                made.SetPixel(x, y,
                              Bitmap::Rgb((x / 16 + ((x * 7 + y * 3) & 15)) & 255, (y / 12 + ((x ^ y) & 7)) & 255,
                                          ((x + y) / 28 + ((x * y) & 3)) & 255));
        return made;
    }();
    return picture;
}

std::string CameraFile(const char* name, const std::vector<std::uint8_t>& bytes)
{
    // The file goes to the system temp directory and replaces any earlier file of that name. A
    // failed write aborts the process, because the benchmarks need the file.
    const std::string file = (std::filesystem::temp_directory_path() / name).string();
    if (!WriteFileReplacing(file, bytes).ok())
        std::abort();
    return file;
}

const std::string& CameraJpeg()
{
    static const std::string path = [] {
        const Bitmap& picture = CameraPicture();
        // The QImage wraps the picture's pixels without copying them, with a row stride of 4 bytes
        // per pixel.
        const QImage image(reinterpret_cast<const uchar*>(picture.Data()), picture.Width(), picture.Height(),
                           picture.Width() * 4, QImage::Format_RGB32);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The picture is encoded at quality 90 into memory; the bytes are then copied into a
        // vector for the write.
        if (!image.save(&buffer, "JPEG", 90))
            std::abort();
        return CameraFile("dipwb-bench-camera.jpg", {bytes.begin(), bytes.end()});
    }();
    return path;
}

const std::string& CameraBmp()
{
    // A function-local static, so the picture is encoded and written only on the first call.
    static const std::string path = CameraFile("dipwb-bench-camera.bmp", EncodeBmp24(CameraPicture()));
    return path;
}

// The reference: the JPEG decoded whole by Qt, as an open to fit must.
double DecodeJpegMilliseconds()
{
    // The file is read before the clock starts, so decode_jpeg_ms counts the decode alone.
    const Result<std::vector<std::uint8_t>> file = ReadWholeFile(CameraJpeg(), MaxPictureFileBytes);
    const auto start = std::chrono::steady_clock::now();
    QImage image;
    image.loadFromData(file.value().data(), static_cast<int>(file.value().size()), "JPEG");
    benchmark::DoNotOptimize(image.constBits());
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReduceCameraPicture(benchmark::State& state)
{
    const Bitmap& picture = CameraPicture();
    // The target size is worked out once, outside the loop, so only the reduction is timed.
    const PictureSize fitted = FittedSize(picture.Width(), picture.Height());
    double reference = 0;
    for (auto _ : state) {
        const Bitmap reduced = ReduceByAreaAverage(picture, fitted);
        benchmark::DoNotOptimize(reduced.Data());
        // The JPEG decode runs with timing paused, so the reported time is the reduction alone.
        // The decode's average per iteration goes to decode_jpeg_ms for comparison.
        state.PauseTiming();
        reference += DecodeJpegMilliseconds();
        state.ResumeTiming();
    }
    state.counters["decode_jpeg_ms"] = reference / static_cast<double>(state.iterations());
}
// UseRealTime makes the iteration count and the reported time depend on wall-clock time rather
// than the main thread's CPU time.
BENCHMARK(BM_ReduceCameraPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCameraJpegToFit(benchmark::State& state)
{
    double reference = 0;
    for (auto _ : state) {
        // This is the open-to-fit path for the JPEG: the file is decoded and shrunk to fit the
        // store, with its decode reference kept out of the timing.
        const Result<Bitmap> loaded = LoadPictureFile(CameraJpeg(), OpenFit::Shrink);
        if (!loaded.ok())
            state.SkipWithError("the JPEG did not open");
        state.PauseTiming();
        reference += DecodeJpegMilliseconds();
        state.ResumeTiming();
    }
    state.counters["decode_jpeg_ms"] = reference / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenCameraJpegToFit)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenCameraBmpToFit(benchmark::State& state)
{
    double reference = 0;
    for (auto _ : state) {
        const Result<Bitmap> loaded = LoadBmpFile(CameraBmp(), OpenFit::Shrink);
        if (!loaded.ok())
            state.SkipWithError("the bitmap did not open");
        state.PauseTiming();
        // The reference for the bitmap is reading its bytes alone. It is timed by hand inside the
        // pause, so it adds nothing to the measured open.
        const auto start = std::chrono::steady_clock::now();
        const Result<std::vector<std::uint8_t>> bytes = ReadWholeFile(CameraBmp(), MaxPictureFileBytes);
        benchmark::DoNotOptimize(bytes.value().data());
        reference += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.ResumeTiming();
    }
    state.counters["read_file_ms"] = reference / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenCameraBmpToFit)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
