// Prints every angle of the transforms' tables with its cosine and sine as the
// C library it is built with computes them, one "angle cos sin" line each in
// hexadecimal floating point; make-trigonometry-corrections.sh builds it
// natively and for WebAssembly and keeps where the two differ.
#include "engine/transforms/FftPlan.h"
#include "engine/transforms/TransformTrigonometry.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <utility>

int main()
{
    std::map<double, std::pair<double, double>> values;
    for (int power = 0; power <= MaxFftPower; ++power) {
        const int n = 1 << power;
        for (int i = 0; i < n / 2; ++i)
            values[FftTwiddleAngle(i, n)] = {std::cos(FftTwiddleAngle(i, n)), std::sin(FftTwiddleAngle(i, n))};
        for (int k = 0; k < n; ++k)
            values[DctWeightAngle(k, n)] = {std::cos(DctWeightAngle(k, n)), std::sin(DctWeightAngle(k, n))};
    }
    for (const auto& [angle, value] : values)
        std::printf("%a %a %a\n", angle, value.first, value.second);
}
