#pragma once

#include <algorithm>

// Where the frequency-domain operations measure D from: entry (0, 0) without
// wrap-around (the corner), or the frequency an entry stands for,
// sqrt(min(u, w - u)^2 + min(v, h - v)^2) (centred), which makes a true low-
// or high-pass.
enum class FilterDistance { Corner, Centred };

// u^2 + v^2 of entry (u, v) of a w x h block, with u and v measured as
// `distance` says.
inline long long SquaredDistance(int u, int v, int w, int h, FilterDistance distance)
{
    if (distance == FilterDistance::Centred) {
        u = std::min(u, w - u);
        v = std::min(v, h - v);
    }
    return static_cast<long long>(u) * u + static_cast<long long>(v) * v;
}
