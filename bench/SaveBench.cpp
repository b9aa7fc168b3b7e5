// Saving a 1024 x 1024 24-bit bitmap: the whole write (unnamed temporary,
// file synced, renamed, folder synced), and the same through the named
// temporary, beside two references in the same folder: the bytes written
// plainly, and written and synced once, as a save did before it synced the
// folder. The differences are what the syncs cost.
#include "BenchSupport.h"
#include "engine/io/BmpCodec.h"
#include "engine/io/PictureFiles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::vector<std::uint8_t>& SavedBytes()
{
    static const std::vector<std::uint8_t> bytes = EncodeBmp24(bench::TestPicture(1024));
    return bytes;
}

void WriteBytes(benchmark::State& state, const std::string& path, bool sync)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const std::vector<std::uint8_t>& bytes = SavedBytes();
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        (sync && ::fsync(fd) != 0))
        state.SkipWithError("cannot write the reference file");
    if (fd >= 0)
        ::close(fd);
}

void WriteFileReference(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("plain.bmp").toStdString();
    for (auto _ : state)
        WriteBytes(state, path, false);
}
BENCHMARK(WriteFileReference)->Unit(benchmark::kMillisecond);

void WriteFileSyncedReference(benchmark::State& state)
{
    QTemporaryDir folder;
    const std::string path = folder.filePath("synced.bmp").toStdString();
    for (auto _ : state)
        WriteBytes(state, path, true);
}
BENCHMARK(WriteFileSyncedReference)->Unit(benchmark::kMillisecond);

void BM_SaveBmp1024(benchmark::State& state)
{
    UseNamedTemporaryFilesOnly(state.range(0) != 0);
    QTemporaryDir folder;
    const std::string path = folder.filePath("saved.bmp").toStdString();
    for (auto _ : state)
        if (!WriteFileReplacing(path, SavedBytes()).ok())
            state.SkipWithError("cannot save");
    UseNamedTemporaryFilesOnly(false);
}
// 0: the unnamed temporary; 1: the named one, where unnamed files are refused.
BENCHMARK(BM_SaveBmp1024)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
