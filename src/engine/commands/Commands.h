#pragma once

#include "engine/commands/Command.h"
#include "engine/frequency/FrequencyFilter.h"
#include "engine/frequency/FrequencyMask.h"
#include "engine/frequency/FrequencyPseudoColour.h"
#include "engine/measure/RegionStatistics.h"
#include "engine/neighbourhood/Convolution.h"
#include "engine/neighbourhood/Neighbourhood.h"
#include "engine/point/PointOperations.h"
#include "engine/views/FrequencyView.h"

#include <string_view>
#include <vector>

// open: a picture file; one larger than the store is refused, or with
// fit=shrink reduced to fit it keeping its shape.
struct OpenParams {
    std::string path;
    OpenFit fit = OpenFit::No;
    bool operator==(const OpenParams&) const = default;
};

// save: the lower box's picture as BMP, PNG or JPEG by the name's extension.
struct SaveParams {
    std::string path;
    int quality = 95; // JPEG only, 1..100
    bool operator==(const SaveParams&) const = default;
};

// export view: the spectrum view of the current block as a PNG.
struct ExportViewParams {
    std::string path;
    ViewQuantity quantity = ViewQuantity::LogMagnitude;
    int centre = 0; // 0 yes, 1 no
    ViewChannel channel = ViewChannel::Rgb;
    ViewSource of = ViewSource::Spectrum;
    bool operator==(const ExportViewParams&) const = default;
};

// export transfer: a filter's factors over the current block as a PNG.
struct ExportTransferParams : FrequencyFilterParams {
    std::string path;
    bool operator==(const ExportTransferParams&) const = default;
};

// explain: how the current result's value at (X, Y) came about.
struct ExplainParams {
    int x = 0;
    int y = 0;
    int channel = 0; // 0 red, 1 green, 2 blue
    bool operator==(const ExplainParams&) const = default;
};

// The picture a measurement reads, as the boxes show it.
enum class MeasuredPicture { Source, Result };

// export profile: the red, green and blue values along a line as CSV.
struct ExportProfileParams {
    std::string path;
    int fromX = 0;
    int fromY = 0;
    int toX = 1;
    int toY = 0;
    MeasuredPicture of = MeasuredPicture::Source;
    bool operator==(const ExportProfileParams&) const = default;
};

// export stats: the statistics of a rectangle or ellipse as CSV.
struct ExportStatsParams {
    std::string path;
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    RegionShape shape = RegionShape::Rectangle;
    MeasuredPicture of = MeasuredPicture::Source;
    bool operator==(const ExportStatsParams&) const = default;
};

// crop: a rectangle of the opened picture becomes the opened picture.
struct CropParams {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    bool operator==(const CropParams&) const = default;
};

// The typed handles of every command of the workbench; the buttons, the
// script parser and the history all go through them.
namespace commands {
const TypedCommand<OpenParams>& Open();
const TypedCommand<SaveParams>& Save();
const TypedCommand<PathParams>& ExportSrc();
const TypedCommand<PathParams>& ExportDst();
const TypedCommand<PathParams>& ExportSpectrum();
const TypedCommand<ExportViewParams>& ExportView();
const TypedCommand<ExportTransferParams>& ExportTransfer();
const TypedCommand<NoParams>& Fft();
const TypedCommand<NoParams>& Ifft();
const TypedCommand<NoParams>& Dct();
const TypedCommand<NoParams>& Idct();
const TypedCommand<NoParams>& Walsh();
const TypedCommand<NoParams>& Iwalsh();
const TypedCommand<FrequencyFilterParams>& FrequencyFilter();
const TypedCommand<FrequencyPseudoColourParams>& FrequencyPseudoColour();
// The painted spectrum mask; its shapes are a text parameter.
const TypedCommand<FrequencyMaskParams>& FrequencyMask();
const TypedCommand<NoParams>& Desaturate();
const TypedCommand<NoParams>& GrayPseudoColour();
const TypedCommand<LinearGrayParams>& Linear();
const TypedCommand<NonlinearGrayParams>& Nonlinear();
const TypedCommand<NoParams>& Equalize();
const TypedCommand<PathParams>& HistogramOriginal();
const TypedCommand<PathParams>& HistogramProcessed();
const TypedCommand<NoParams>& Smooth();
const TypedCommand<NoParams>& Sharpen();
const TypedCommand<GradientParams>& Gradient();
const TypedCommand<LaplacianParams>& Laplacian();
const TypedCommand<NoParams>& Emboss();
const TypedCommand<NoParams>& Diffuse();
// A kernel of the user's own over the opened picture (see Convolution.h).
const TypedCommand<ConvolveParams>& Convolve();
const TypedCommand<NoParams>& UseResult();
const TypedCommand<ExportProfileParams>& ExportProfile();
const TypedCommand<ExportStatsParams>& ExportStats();
const TypedCommand<PathParams>& ExportCompare();
const TypedCommand<CropParams>& Crop();
// Moves between the steps of the undo history of the run.
const TypedCommand<NoParams>& Undo();
const TypedCommand<NoParams>& Redo();
const TypedCommand<ResizeParams>& Resize();
// Prints the explanation of one value of the current result; changes nothing.
const TypedCommand<ExplainParams>& Explain();
} // namespace commands

// Every command, in the order the help lists them.
const std::vector<const Command*>& AllCommands();
// The command of that full name ("fft", "export src"), or nullptr.
const Command* FindCommand(std::string_view name);
