#pragma once

#include "engine/point/PointOperations.h"

#include <array>
#include <cstdint>

// g = f(x) for the source values x = 0..255 as a gray-level transform computes
// it for its parameters: the value it stores and the 0..255 the lower box
// shows for it (the linear map draws the low eight bits of the value, the
// nonlinear map limits it to 0..255), so a chart can show where the result
// is clipped. The dialogs draw it beside their illustrations.
struct MappingCurve {
    // False: the transform leaves the store as it is for these parameters.
    bool runs = true;
    std::array<std::int32_t, 256> stored{};
    std::array<int, 256> shown{};
    // The shown value differs from the stored one.
    bool Clipped(int x) const { return stored[static_cast<std::size_t>(x)] != shown[static_cast<std::size_t>(x)]; }
};

MappingCurve LinearMappingCurve(const LinearGrayParams& params);
MappingCurve NonlinearMappingCurve(const NonlinearGrayParams& params);
