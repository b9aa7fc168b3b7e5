/*
 * Under Emscripten, gives the cosine and sine of an angle from a table sorted by angle when the
 * angle is in it exactly, and from std::cos and std::sin otherwise.
 */
#include "engine/transforms/TransformTrigonometry.h"

#if defined(__EMSCRIPTEN__)
#include <algorithm>
#include <iterator>

namespace {

struct CorrectedAngle {
    double angle;
    double cosine;
    double sine;
};

// In the order of the angles.
constexpr CorrectedAngle Corrections[] = {
#include "engine/transforms/TrigonometryCorrections.inc"
};

// Binary search on the sorted table; only an exact match counts, so an angle one bit away from a
// listed one gets the library value.
const CorrectedAngle* CorrectionFor(double angle)
{
    const auto* found = std::lower_bound(std::begin(Corrections), std::end(Corrections), angle,
                                         [](const CorrectedAngle& entry, double value) { return entry.angle < value; });
    return found != std::end(Corrections) && found->angle == angle ? found : nullptr;
}

} // namespace

double TransformCos(double angle)
{
    const CorrectedAngle* corrected = CorrectionFor(angle);
    // Neither function does any arithmetic on the angle, so the table has to list exactly the
    // doubles that the callers pass.
    return corrected ? corrected->cosine : std::cos(angle);
}

double TransformSin(double angle)
{
    const CorrectedAngle* corrected = CorrectionFor(angle);
    return corrected ? corrected->sine : std::sin(angle);
}
#endif
