/*
 * Holds a fixed set of numbered buffers of doubles that only grow. Matrix returns buffer `which`
 * with room for at least `size` values, and ReserveMatrices grows every buffer to one size ahead
 * of use. PopulateMatrices calls Populate on each buffer, and AddMatrixRanges lists each allocated
 * buffer as a named memory range.
 */
#include "core/Workspace.h"

#include <cstring>
#include <string>

double* Workspace::Matrix(int which, std::size_t size)
{
    BigBlock& matrix = matrices_[static_cast<std::size_t>(which)];
    // A smaller request keeps the larger buffer as it is.
    if (matrix.Bytes() < size * sizeof(double)) {
        // Grown as a vector would be: the values so far kept, the rest 0.
        BigBlock grown(size * sizeof(double));
        if (matrix.Data())
            std::memcpy(grown.Data(), matrix.Data(), matrix.Bytes());
        matrix = std::move(grown);
    }
    return static_cast<double*>(matrix.Data());
}

void Workspace::ReserveMatrices(std::size_t size)
{
    for (int which = 0; which < static_cast<int>(matrices_.size()); ++which)
        Matrix(which, size);
}

void Workspace::PopulateMatrices() const
{
    for (const BigBlock& matrix : matrices_)
        matrix.Populate();
}

void Workspace::AddMatrixRanges(std::vector<MemoryRange>& ranges) const
{
    for (std::size_t which = 0; which < matrices_.size(); ++which)
        if (matrices_[which].Data())
            ranges.push_back({"matrix " + std::to_string(which), matrices_[which].Data(), matrices_[which].Bytes()});
}
