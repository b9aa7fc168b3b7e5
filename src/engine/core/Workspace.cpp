#include "engine/core/Workspace.h"

#include <algorithm>
#include <cstring>
#include <string>

double* Workspace::Matrix(int which, std::size_t size)
{
    const std::lock_guard lock(matricesMutex_);
    BigBlock& matrix = matrices_[static_cast<std::size_t>(which)];
    if (matrix.Bytes() < std::max(size, MatrixValues) * sizeof(double)) {
        // Grown as a vector would be: the values so far kept, the rest 0.
        BigBlock grown(std::max(size, MatrixValues) * sizeof(double));
        if (matrix.Data())
            std::memcpy(grown.Data(), matrix.Data(), matrix.Bytes());
        matrix = std::move(grown);
    }
    return static_cast<double*>(matrix.Data());
}

const double* Workspace::MadeMatrix(int which) const
{
    const std::lock_guard lock(matricesMutex_);
    return static_cast<const double*>(matrices_[static_cast<std::size_t>(which)].Data());
}

void Workspace::ReserveMatrices()
{
    for (int which = 0; which < static_cast<int>(matrices_.size()); ++which)
        Matrix(which, MatrixValues);
}

void Workspace::PopulateMatrices() const
{
    for (std::size_t which = 0; which < matrices_.size(); ++which) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        {
            const std::lock_guard lock(matricesMutex_);
            data = matrices_[which].Data();
            bytes = matrices_[which].Bytes();
        }
        // Outside the lock: a transform asking for a matrix does not wait
        // behind the backing of another. A made matrix never moves.
        PopulatePages(data, bytes);
    }
}

void Workspace::AddMatrixRanges(std::vector<MemoryRange>& ranges) const
{
    const std::lock_guard lock(matricesMutex_);
    for (std::size_t which = 0; which < matrices_.size(); ++which)
        if (matrices_[which].Data())
            ranges.push_back({"matrix " + std::to_string(which), matrices_[which].Data(), matrices_[which].Bytes()});
}
