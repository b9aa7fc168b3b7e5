#pragma once

#include <functional>

// The most workers an operation splits its work between.
inline constexpr int MaxWorkers = 8;

// Whether this build can start threads. The WebAssembly build for a page that
// is not cross-origin isolated has none: there every worker, the warm-up and
// the undo history's filler run on the calling thread or not at all.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool ThreadsAvailable = false;
#else
inline constexpr bool ThreadsAvailable = true;
#endif

// Runs run(0) .. run(workers - 1), worker 0 on the calling thread, and waits
// for all of them. An exception thrown in a worker is caught there and
// rethrown on the calling thread (the first one, by worker number).
void RunWorkers(int workers, const std::function<void(int worker)>& run);

// Runs `part` over [0, count) split into one contiguous range per worker, or,
// when `chunk` is given, into chunks of that size dealt out in turn (for work
// that is not spread evenly over the range).
void ForEachRange(int count, const std::function<void(int begin, int end)>& part, int chunk = 0);

// The number of workers the operations use (at least 1). Benchmarks set it to
// compare with a reference at the same thread count.
int TransformWorkers();
void SetTransformWorkers(int workers);
