// The workbench's memory: its main window made and shown (store, warm-up,
// undo history, session record, as the program builds them), then 200 mixed
// commands on 1024 x 1024 pictures run through the window as a user's script
// runs, a short pause after each, then a few seconds of idle. Built as a
// program of its own so that nothing measured before it stays in the process.
//
// Counters, in MB (10^6 bytes, as the goals are stated): resident and mapped
// after start ("rss_start_MB", "mapped_start_MB"), the most resident at any
// point ("rss_peak_MB", the kernel's high-water mark) and the most mapped
// seen after a command ("mapped_peak_MB"), resident and mapped a second
// after the last command ("rss_after_MB", "mapped_after_MB") and once the
// workbench has been idle long enough to give back what it keeps ahead of
// need (12 s: "rss_idle_MB", "mapped_idle_MB"); where the resident memory
// lies then: the store's big arrays ("store_arrays_MB"), the
// undo history's memory (resident, mapped, and used by its snapshots:
// "history_rss_MB", "history_mapped_MB", "history_used_MB"), the heap's
// break area ("heap_rss_MB", and as the allocator counts it, in use and free:
// "heap_used_MB", "heap_free_MB"), files mapped (libraries and fonts,
// "files_MB") and the rest ("other_MB": Qt's buffers, thread stacks, the
// allocator's other areas). "levels" and "snapshots": what the history keeps.
// Goals: under 300 MB after start and under 700 MB at any point.
#include "BenchSupport.h"
#include "desktop/app/MainWindow.h"
#include "engine/core/MemoryUse.h"
#include "engine/io/BmpCodec.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr double MB = 1e6;

void Idle(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Resident bytes of the break heap and of all file mappings, from smaps.
struct MappingsResident {
    std::size_t heap = 0;
    std::size_t files = 0;
    std::size_t anonymous = 0;
};

MappingsResident ResidentByKind()
{
    MappingsResident total;
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    enum { Heap, File, Anonymous } kind = Anonymous;
    while (std::getline(smaps, line)) {
        if (line.empty())
            continue;
        if (line.find(' ') != std::string::npos && line.find('-') < line.find(' ') && line.compare(0, 4, "Rss:") != 0 &&
            line.back() != 'B') {
            // A mapping's header: "start-end perms offset dev inode [path]".
            const std::size_t path = line.find('/');
            kind = line.find("[heap]") != std::string::npos ? Heap : path != std::string::npos ? File : Anonymous;
            continue;
        }
        unsigned long long kibibytes = 0;
        if (std::sscanf(line.c_str(), "Rss: %llu kB", &kibibytes) == 1) {
            const std::size_t bytes = static_cast<std::size_t>(kibibytes) << 10;
            (kind == Heap ? total.heap : kind == File ? total.files : total.anonymous) += bytes;
        }
    }
    return total;
}

std::size_t ResidentOf(const std::vector<MemoryRange>& ranges)
{
    std::size_t resident = 0;
    for (const MemoryRange& range : ranges)
        resident += ResidentBytes(range);
    return resident;
}

std::size_t BytesOf(const std::vector<MemoryRange>& ranges)
{
    std::size_t bytes = 0;
    for (const MemoryRange& range : ranges)
        bytes += range.bytes;
    return bytes;
}

// The commands, as script lines; two pictures, every kind of command that
// changes the store, saves, a histogram, and now and then undo and redo.
std::vector<std::string> MixedCommands(const QTemporaryDir& folder)
{
    auto path = [&](const char* name) { return folder.filePath(name).toStdString(); };
    const std::vector<std::string> cycle{
        "open \"" + path("first.bmp") + "\"",
        "fft",
        "frequency-filter filter=butterworth operation=smooth d0=40 d1=60 n=2",
        "ifft",
        "dct",
        "idct",
        "walsh",
        "iwalsh",
        "fft",
        "frequency-pseudo-colour",
        "frequency-filter filter=exponential operation=sharpen d0=20 d1=60 n=1 distance=centred",
        "save \"" + path("out.bmp") + "\"",
        "desaturate",
        "gray-pseudo-colour",
        "linear a=10 b=200 c=0 d=255",
        "nonlinear curve=log a=0 b=1 c=2 d=32",
        "equalize",
        "histogram processed \"" + path("histogram.csv") + "\"",
        "smooth",
        "sharpen",
        "gradient operator=roberts method=3 t=30 lg=250 lb=10",
        "laplacian",
        "emboss",
        "diffuse",
        "resize width=1024 height=1024",
        "use-result",
        "undo",
        "undo",
        "redo",
        "open \"" + path("second.bmp") + "\"",
        "fft",
        "frequency-filter filter=ideal operation=smooth d0=80 d1=60 n=1",
    };
    std::vector<std::string> commands;
    for (std::size_t k = 0; commands.size() < 200; ++k)
        commands.push_back(cycle[k % cycle.size()]);
    return commands;
}

void BM_WorkbenchMemory(benchmark::State& state)
{
    QTemporaryDir folder;
    const Bitmap first = bench::TestPicture(1024);
    Bitmap second = first;
    for (int y = 0; y < second.Height(); ++y)
        for (int x = 0; x < second.Width(); ++x)
            second.SetPixel(x, y, first.Pixel(first.Width() - 1 - x, y));
    for (const auto& [name, picture] :
         {std::pair<const char*, const Bitmap*>{"first.bmp", &first}, {"second.bmp", &second}}) {
        const std::vector<std::uint8_t> bytes = EncodeBmp24(*picture);
        WriteText(folder.filePath(name).toStdString(), std::string(bytes.begin(), bytes.end()));
    }
    const std::vector<std::string> commands = MixedCommands(folder);
    std::vector<QString> scripts;
    for (std::size_t k = 0; k < commands.size(); ++k) {
        const QString script = folder.filePath(QString("command-%1.dipwb").arg(k));
        WriteText(script.toStdString(), commands[k] + "\n");
        scripts.push_back(script);
    }

    for (auto _ : state) {
        auto form = std::make_unique<MainWindow>();
        std::string failure;
        form->ShowMessage = [&](const QString& text) {
            if (failure.empty())
                failure = text.toStdString();
        };
        form->show();
        // Started: the window painted, the warm-up done, the first state kept.
        Idle(2500);
        const ProcessMemory start = CurrentProcessMemory();
        std::size_t mappedPeak = start.mapped;
        for (const QString& script : scripts) {
            form->RunScriptFile(script);
            // A user looks at each result before the next press.
            Idle(30);
            mappedPeak = std::max(mappedPeak, CurrentProcessMemory().mapped);
        }
        Idle(1000);
        if (!failure.empty())
            state.SkipWithError(failure.c_str());
        const ProcessMemory after = CurrentProcessMemory();
        Idle(11000);
        const ProcessMemory idle = CurrentProcessMemory();
        const MappingsResident kinds = ResidentByKind();
        const std::size_t store = ResidentOf(form->Store().BigArrays());
        const std::vector<MemoryRange> history = form->Undo().MappedRanges();
        const std::size_t historyResident = ResidentOf(history);
        const struct mallinfo2 heap = mallinfo2();

        state.counters["rss_start_MB"] = static_cast<double>(start.resident) / MB;
        state.counters["mapped_start_MB"] = static_cast<double>(start.mapped) / MB;
        state.counters["rss_peak_MB"] = static_cast<double>(idle.peakResident) / MB;
        state.counters["mapped_peak_MB"] = static_cast<double>(mappedPeak) / MB;
        state.counters["rss_after_MB"] = static_cast<double>(after.resident) / MB;
        state.counters["mapped_after_MB"] = static_cast<double>(after.mapped) / MB;
        state.counters["rss_idle_MB"] = static_cast<double>(idle.resident) / MB;
        state.counters["mapped_idle_MB"] = static_cast<double>(idle.mapped) / MB;
        state.counters["store_arrays_MB"] = static_cast<double>(store) / MB;
        state.counters["history_rss_MB"] = static_cast<double>(historyResident) / MB;
        state.counters["history_mapped_MB"] = static_cast<double>(BytesOf(history)) / MB;
        state.counters["history_used_MB"] = static_cast<double>(form->Undo().MemoryBytes()) / MB;
        state.counters["heap_rss_MB"] = static_cast<double>(kinds.heap) / MB;
        state.counters["heap_used_MB"] = static_cast<double>(heap.uordblks + heap.hblkhd) / MB;
        state.counters["heap_free_MB"] = static_cast<double>(heap.fordblks) / MB;
        state.counters["files_MB"] = static_cast<double>(kinds.files) / MB;
        state.counters["other_MB"] =
            static_cast<double>(kinds.anonymous - std::min(kinds.anonymous, store + historyResident)) / MB;
        state.counters["levels"] = form->Undo().UndoLevels();
        state.counters["snapshots"] = form->Undo().SnapshotCount();
    }
}
BENCHMARK(BM_WorkbenchMemory)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
