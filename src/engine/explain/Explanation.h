#pragma once

#include "engine/core/PictureStore.h"
#include "engine/core/TextLanguage.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// How one value of a result came about, as data: the steps of its computation
// with the numbers each uses, ending in the value as the store keeps it. The
// desktop's panel, the web page and the batch runner's `explain` all show
// this one account; each lays the steps out in its own way.
//
// The numbers are those the command computes, in its own order of operations
// and its own precision (a transform's value is the one its passes compute, to
// the last bit), so the last step's value is exactly the stored one.

// A number a step uses, by the name its text gives it ("f", "sum", "H").
struct ExplanationNumber {
    std::string name;
    double value = 0.0;
    bool operator==(const ExplanationNumber&) const = default;
};

// One line of an explanation in both languages, with the numbers it shows in
// the order it shows them, and a small block of numbers to lay out as a grid
// where it has one (the 3 x 3 neighbourhood, a kernel), row by row.
struct ExplanationStep {
    BilingualText text;
    std::vector<ExplanationNumber> numbers;
    int gridColumns = 0;
    std::vector<double> grid;

    // The number of that name, or NaN.
    double Number(std::string_view name) const;
};

// Where the value an explanation ends in is kept: the result's channel values
// (DstPixels), the lower box's picture (for a command that writes no channel
// values, and the Laplacian's frame), or the kept spectrum (the frequency
// filter and pseudo-colour, which are explained at a spectrum entry).
enum class ExplainedPlace { ChannelValues, ResultPicture, Spectrum };

struct Explanation {
    // The command that drew the result, as its canonical script line.
    std::string commandLine;
    // Its formula in one line.
    BilingualText formula;
    // The pixel (x, y), or for the frequency commands the entry (u, v), and
    // the channel (0 red, 1 green, 2 blue).
    int x = 0;
    int y = 0;
    int channel = 0;
    // Every step; the last one ends in the stored value.
    std::vector<ExplanationStep> steps;
    ExplainedPlace place = ExplainedPlace::ChannelValues;
    // The stored value; for a spectrum entry its real part, with its
    // imaginary part beside it.
    double value = 0.0;
    double imaginary = 0.0;
    // False when what the command read is no longer to be had (the undo
    // history has let that state go): the steps say so, and the value is the
    // one the store holds.
    bool inputsKept = true;
};

// The texts one after another. The explanations build their lines this way:
// GCC 12 warns falsely of overlapping copies in a chain of + that starts
// with a literal.
template <class... Texts> std::string Cat(const Texts&... texts)
{
    std::string joined;
    (joined.append(std::string_view(texts)), ...);
    return joined;
}

// A number as the explanations write it: a whole number as one, any other in
// the fewest digits that read back as the same double.
std::string NumberText(double value);

// "a + b i", or "a − b i" for a negative imaginary part.
std::string ComplexText(double re, double im);
// A number as the base of a square: in parentheses when it is negative.
std::string SquaredText(double value);

// A step whose text is `zh` and `en` with %1, %2, ... replaced by the numbers'
// texts, in order.
ExplanationStep MakeStep(std::string_view zh, std::string_view en, std::initializer_list<ExplanationNumber> numbers);

// "红"/"red", "绿"/"green", "蓝"/"blue".
BilingualText ChannelName(int channel);

// The steps one per line in `language`: the command line and the formula
// first, then every step (the batch runner prints the English).
std::string ExplanationText(const Explanation& explanation, TextLanguage language);

// What the explanations of the operations share.

// Channel `channel` of pixel (x, y) of a picture as the operations read it
// from SrcPixels: 0 outside the picture, the rule of every neighbourhood.
int PictureValue(const PictureStore::Pixels& picture, int x, int y, int channel);
// "(x, y)".
std::string PointText(int x, int y);

// How the lower box draws a stored channel value.
enum class DrawnAs { Itself, Clamped, LowByte };
// Ends an explanation in the value the command stored at its pixel: a step
// saying how the lower box draws it, where that is another value, then the
// stored value.
void EndWithStoredValue(Explanation& out, ExplainedPlace place, double value, DrawnAs drawn = DrawnAs::Itself);
// Ends the explanation of a spectrum entry in its stored parts.
void EndWithStoredEntry(Explanation& out, double re, double im);
