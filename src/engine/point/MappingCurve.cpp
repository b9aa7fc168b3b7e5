/*
 * Builds the charts of the gray-level transforms from the same tables and draw rules that the
 * transforms themselves use.
 */
#include "engine/point/MappingCurve.h"

#include "engine/core/PictureStore.h"

namespace {
MappingCurve CurveOf(const std::array<std::int32_t, 256>& table, PictureStore::DrawRule rule)
{
    MappingCurve curve;
    curve.stored = table;
    for (std::size_t x = 0; x < table.size(); ++x)
        curve.shown[x] = DrawnChannel(table[x], rule);
    return curve;
}
} // namespace

// The same tables and draw rules the transforms map the picture with.
MappingCurve LinearMappingCurve(const LinearGrayParams& params)
{
    return CurveOf(LinearGrayTable(params), PictureStore::DrawRule::LowByte);
}

MappingCurve NonlinearMappingCurve(const NonlinearGrayParams& params)
{
    // Refused parameters give only runs = false, with empty tables.
    if (!NonlinearGrayRuns(params))
        return {.runs = false};
    return CurveOf(NonlinearGrayTable(params), PictureStore::DrawRule::Clamped);
}
