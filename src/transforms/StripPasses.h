#pragma once

#include "transforms/LineKernels.h"

#include <functional>

// Runs `pass` over the strips of `lines` lines (LinesPerStrip at a time),
// splitting them between the workers. Every worker has its own StripBuffers,
// kept between calls; the lines are independent, so the result does not
// depend on the number of workers.
void ForEachStrip(int lines, const std::function<void(StripBuffers& buffers, int firstLine)>& pass);

// The number of workers the transforms use (at least 1). Benchmarks set it to
// compare with a reference at the same thread count.
int TransformWorkers();
void SetTransformWorkers(int workers);

// A picture-sized scratch matrix of doubles per use, kept between calls.
double* ScratchMatrix(int which, std::size_t size);
