#pragma once

// How far one picture is from another, per channel (red, green, blue) and
// overall: the mean squared error, the PSNR with peak 255 (infinite when the
// pictures are equal) and the SSIM of Wang et al. (2004) with an 11 x 11
// Gaussian window of sigma 1.5, K1 = 0.01, K2 = 0.03, L = 255, averaged over
// the windows that lie wholly inside the picture. The overall MSE is the mean
// of the three channels' (so its PSNR is that of all values together), the
// overall SSIM the mean of the channels' SSIM. Pictures of different sizes
// have no distance; SSIM needs at least 11 x 11 pixels.

#include "engine/core/Bitmap.h"

#include <array>
#include <optional>
#include <string>

struct DistanceValues {
    double mse = 0;
    double psnr = 0; // +infinity when mse is 0
    std::optional<double> ssim;
};

struct PictureDistance {
    // False for pictures of different sizes or without pixels: nothing below is set.
    bool comparable = false;
    std::array<DistanceValues, 3> channels;
    DistanceValues overall;
};

inline constexpr int SsimWindow = 11;
inline constexpr double SsimSigma = 1.5;

// The distance of `result` from `source`, both as displayed (0..255).
PictureDistance MeasurePictureDistance(const Bitmap& source, const Bitmap& result);

// The SSIM of one channel (0 red, 1 green, 2 blue) of two pictures of one
// size, at least SsimWindow in each direction; on TransformWorkers() threads.
double ChannelSsim(const Bitmap& a, const Bitmap& b, int channel);

// The normalised weights of the window along one axis: exp(-k² / 2σ²) for
// k = -5..5, divided by their sum.
const std::array<double, SsimWindow>& SsimWeights();

// "channel,mse,psnr,ssim" and the lines red, green, blue and overall; "inf"
// for an infinite PSNR and "n/a" where a value is not defined.
std::string PictureDistanceCsv(const PictureDistance& distance);
