// Recording a command into the session file: its canonical line formatted
// with the path made absolute, appended and written out. Against the
// quickest command at 1024 x 1024 (under a millisecond), the share it adds.
#include "engine/commands/Commands.h"
#include "engine/commands/SessionRecord.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

void BM_SessionRecordLine(benchmark::State& state)
{
    QTemporaryDir folder;
    SessionRecord record;
    record.Start(folder.path().toStdString(), std::time(nullptr), "bench");
    const Invocation filter =
        commands::FrequencyFilter()({FilterKind::Butterworth, FilterOperation::Smooth, 40, 60, 2});
    const Invocation save = commands::Save()({"pictures/result.bmp"});
    bool which = false;
    for (auto _ : state) {
        record.Record(which ? filter : save, 1.0);
        which = !which;
    }
}
BENCHMARK(BM_SessionRecordLine)->Unit(benchmark::kMicrosecond);

} // namespace
