#pragma once

#include <array>
#include <cstdint>

class PictureStore;

// Every pixel becomes the gray of its luminance: r * 0.3 + g * 0.59 + b * 0.11
// with the single-precision values of the weights, plus 0.5, truncated, limited
// to 0..255.
void Desaturate(PictureStore& store);
inline constexpr float LuminanceWeights[3] = {0.3f, 0.59f, 0.11f};

// The red channel's gray level onto a ramp blue, cyan, green, yellow, red, in
// integer arithmetic.
void GrayPseudoColour(PictureStore& store);

// The three-segment mapping through (0, 0), (a, c), (b, d) and (255, 255),
// the same for every channel. With a = b, the value a itself maps to c.
struct LinearGrayParams {
    int a = 0;
    int b = 0;
    int c = 0;
    int d = 0;
    bool operator==(const LinearGrayParams&) const = default;
};
void LinearGrayTransform(PictureStore& store, const LinearGrayParams& params);
// The mapping of one channel value (truncated toward zero).
int LinearGrayValue(int x, const LinearGrayParams& params);
// The value the transform stores for each source value 0..255 (it reads the
// low eight bits of a channel and draws the low eight bits of the result).
std::array<std::int32_t, 256> LinearGrayTable(const LinearGrayParams& params);

// g = a + ln(x + 1) * d / b / ln(c), or g = b^(c * (x - a)) - 1. Runs only
// when c > 1, b > 0 and d > 0; returns whether it ran. A result beyond the
// int32 range is stored as 2147483647; results are drawn limited to 0..255.
enum class NonlinearCurve { Logarithmic, Exponential };
struct NonlinearGrayParams {
    NonlinearCurve curve = NonlinearCurve::Logarithmic;
    int a = 0;
    int b = 1;
    int c = 1;
    int d = 0;
    bool operator==(const NonlinearGrayParams&) const = default;
};
bool NonlinearGrayTransform(PictureStore& store, const NonlinearGrayParams& params);
std::int32_t NonlinearGrayValue(int x, const NonlinearGrayParams& params);
// Whether the transform runs for these parameters (c > 1, b > 0, d > 0).
bool NonlinearGrayRuns(const NonlinearGrayParams& params);
// The value the transform stores for each source value 0..255 (it draws them
// limited to 0..255).
std::array<std::int32_t, 256> NonlinearGrayTable(const NonlinearGrayParams& params);
