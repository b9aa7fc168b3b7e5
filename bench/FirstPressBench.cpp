// The first press of a command in a fresh store beside the later presses of
// the same store, both in this run: "first_ms", "later_ms" (the best of three
// later presses) and "first_vs_later". The store is warmed up as the programs
// do it and the 1024 x 1024 test picture opened; the press comes once the
// warm-up is over, as a user's does after the window has appeared, and the
// warm-up's own time is "warm_up_ms".
#include "BenchSupport.h"
#include "engine/commands/Commands.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

double TimedPress(PictureStore& store, const Invocation& press)
{
    const auto start = std::chrono::steady_clock::now();
    const CommandOutcome outcome = Execute(store, press, CommandContext{});
    benchmark::DoNotOptimize(outcome.IsOk());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FirstPress(benchmark::State& state, const Invocation& press)
{
    const Bitmap picture = bench::TestPicture(1024);
    double first = 0;
    double later = 0;
    double warmUp = 0;
    for (auto _ : state) {
        auto store = std::make_unique<PictureStore>();
        const auto start = std::chrono::steady_clock::now();
        StartWarmUp(*store);
        store->FinishWarmUp();
        warmUp += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        store->AcceptOpenedPicture(picture);
        const double firstPress = TimedPress(*store, press);
        double best = 1e9;
        for (int i = 0; i < 3; ++i)
            best = std::min(best, TimedPress(*store, press));
        state.SetIterationTime(firstPress);
        first += firstPress;
        later += best;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["first_ms"] = first / iterations * 1e3;
    state.counters["later_ms"] = later / iterations * 1e3;
    state.counters["first_vs_later"] = first / later;
    state.counters["warm_up_ms"] = warmUp / iterations * 1e3;
}

void BM_FirstPressFft(benchmark::State& state) { FirstPress(state, commands::Fft()({})); }
void BM_FirstPressDct(benchmark::State& state) { FirstPress(state, commands::Dct()({})); }
void BM_FirstPressWalsh(benchmark::State& state) { FirstPress(state, commands::Walsh()({})); }
void BM_FirstPressDesaturate(benchmark::State& state) { FirstPress(state, commands::Desaturate()({})); }
void BM_FirstPressEqualize(benchmark::State& state) { FirstPress(state, commands::Equalize()({})); }
void BM_FirstPressSmooth(benchmark::State& state) { FirstPress(state, commands::Smooth()({})); }
void BM_FirstPressDiffuse(benchmark::State& state) { FirstPress(state, commands::Diffuse()({})); }

#define FIRST_PRESS(name) BENCHMARK(name)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond)
FIRST_PRESS(BM_FirstPressFft);
FIRST_PRESS(BM_FirstPressDct);
FIRST_PRESS(BM_FirstPressWalsh);
FIRST_PRESS(BM_FirstPressDesaturate);
FIRST_PRESS(BM_FirstPressEqualize);
FIRST_PRESS(BM_FirstPressSmooth);
FIRST_PRESS(BM_FirstPressDiffuse);

} // namespace
