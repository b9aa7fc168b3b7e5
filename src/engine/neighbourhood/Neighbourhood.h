#pragma once

#include <cstdint>
#include <random>

class PictureStore;

// The neighbourhood operations read the opened picture (SrcPixels over the
// upper box's W x H), never a previous result, draw every pixel they compute
// and publish once. A neighbour outside the W x H picture counts as 0.

// 3 x 3 box average, centre included, divided by 9. Writes no DstPixels.
void Smooth(PictureStore& store);

// trunc(f + 0.5 (f - u)) limited to 0..255, u the upper-left neighbour.
void Sharpen(PictureStore& store);

// A first-difference gradient of each channel, limited to 255, turned into
// the result by one of five threshold rules (method 1..5).
enum class GradientOperator { HorizontalVertical, Roberts };
struct GradientParams {
    GradientOperator gradientOperator = GradientOperator::HorizontalVertical;
    int method = 1;
    int t = 0;
    int lg = 0;
    int lb = 0;
    bool operator==(const GradientParams&) const = default;
};
void GradientSharpen(PictureStore& store, const GradientParams& params);

// V = 5 (s / 5 - f) with s the cross of five values; shows V + 127 or f - V,
// limited to 0..255, on the inner pixels only: the one-pixel frame keeps
// what the previous operation drew there.
enum class LaplacianResult { Laplacian, Sharpened };
struct LaplacianParams {
    LaplacianResult result = LaplacianResult::Sharpened;
    bool operator==(const LaplacianParams&) const = default;
};
void LaplacianSharpen(PictureStore& store, LaplacianResult result);

// |f - f(lower-right) + 128| limited to 255.
void Emboss(PictureStore& store);

// The generator of the calling thread (the workbench and the batch runner use
// one): the standard library's minimal-standard engine, seeded once with a
// fixed seed when first used and never reseeded, so the first diffuse after
// start gives the same picture every run.
std::minstd_rand& SharedRandom();
// 0 for n = 0, otherwise the generator's next value modulo n.
std::int32_t RandomBelow(std::int32_t n);

// Each pixel takes the colour of the pixel dr rows below and dc columns to the
// right, dr = RandomBelow(3) then dc = RandomBelow(3) for every pixel in turn:
// 2 x W x H values of the generator per run.
void Diffuse(PictureStore& store);

// Nearest-neighbour scaling of the opened picture to width x height (0..1024),
// the top-left source pixel of each cell. WorkBitmap keeps the new size.
void ResizePicture(PictureStore& store, int width, int height);
struct ResizeParams {
    int width = 0;
    int height = 0;
    bool operator==(const ResizeParams&) const = default;
};
