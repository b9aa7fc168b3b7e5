#pragma once

// The weights cos(k pi / 2N) and sin(k pi / 2N) of both, for k < N = 2^r.
struct DctWeights {
    const double* cosine;
    const double* sine;
};
DctWeights DctWeightsFor(int r);
