#include "core/Workspace.h"

double* Workspace::Matrix(int which, std::size_t size)
{
    auto& matrix = matrices_[static_cast<std::size_t>(which)];
    if (matrix.size() < size)
        matrix.resize(size);
    return matrix.data();
}
