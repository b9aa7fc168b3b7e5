/*
 * Hands out scratch memory lazily: strip buffers made once per worker, matrices grown to the
 * largest size asked and never shrunk.
 */
#include "app/Workspace.h"

StripBuffers& Workspace::Strips(int worker)
{
    auto& slot = strips_[static_cast<std::size_t>(worker)];
    if (!slot)
        slot = std::make_unique<StripBuffers>();
    return *slot;
}

double* Workspace::Matrix(int which, std::size_t size)
{
    auto& matrix = matrices_[static_cast<std::size_t>(which)];
    if (matrix.size() < size)
        matrix.resize(size);
    return matrix.data();
}
