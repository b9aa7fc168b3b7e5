/*
 * Helpers that turn numbers, channels and places into the bilingual text of explanations and close
 * each explanation with its stored value. MakeStep formats each number with NumberText, puts the
 * results into both wordings, and keeps the numbers for lookup by name. EndWithStoredValue and
 * EndWithStoredEntry add the last step and set the place, value and imaginary part.
 * ExplanationText joins the headline, the formula and the steps in one language.
 */
#include "engine/explain/Explanation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

double ExplanationStep::Number(std::string_view name) const
{
    for (const ExplanationNumber& number : numbers)
        if (number.name == name)
            return number.value;
    // A name with no number returns NaN, which compares unequal to every value, itself included.
    return std::numeric_limits<double>::quiet_NaN();
}

std::string NumberText(double value)
{
    char text[40];
    // Whole numbers smaller than 1e17 in size are written without a fraction, so 3.0 becomes "3".
    // Larger numbers and fractions take the fewest of 15 to 17 significant digits that read back
    // exactly.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e17) {
        std::snprintf(text, sizeof text, "%.0f", value);
        // -0.0 is written as 0 with its sign, as the code keeps it.
        return std::signbit(value) && value == 0.0 ? "-0" : text;
    }
    // Stops at the first precision that reads back as the same double: 0.1 at 15 digits gives
    // "0.1". A NaN never compares equal, so for it the loop runs to 17 and keeps that text.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value)
            break;
    }
    return text;
}

std::string ComplexText(double re, double im)
{
    // Tested with signbit, so an imaginary part of -0.0 reads "re − 0 i" instead of using a plus.
    return std::signbit(im) ? Cat(NumberText(re), " − ", NumberText(-im), " i")
                            : Cat(NumberText(re), " + ", NumberText(im), " i");
}

std::string SquaredText(double value)
{
    // Negative numbers, -0 included, are wrapped in parentheses: -3 becomes "(-3)".
    return std::signbit(value) ? Cat("(", NumberText(value), ")") : NumberText(value);
}

ExplanationStep MakeStep(std::string_view zh, std::string_view en, std::initializer_list<ExplanationNumber> numbers)
{
    std::vector<std::string> texts;
    // The numbers are formatted in the order given, so the first number is %1 in both wordings.
    for (const ExplanationNumber& number : numbers)
        texts.push_back(NumberText(number.value));
    ExplanationStep step;
    step.text = {WithArguments(zh, texts), WithArguments(en, texts)};
    step.numbers = numbers;
    return step;
}

BilingualText ChannelName(int channel)
{
    switch (channel) {
    case 1: return {"绿", "green"};
    case 2: return {"蓝", "blue"};
    default: return {"红", "red"};
    }
}

std::string ExplanationText(const Explanation& explanation, TextLanguage language)
{
    const BilingualText where = explanation.place == ExplainedPlace::Spectrum ? BilingualText{"频谱项", "entry"}
                                                                              : BilingualText{"像素", "pixel"};
    std::string text = Worded(language, "%1：%2 (%3, %4)，%5", "%1: %2 (%3, %4), %5",
                              {explanation.commandLine, where.In(language), std::to_string(explanation.x),
                               std::to_string(explanation.y), ChannelName(explanation.channel).In(language)}) +
                       '\n';
    text += Worded(language, "公式：%1", "formula: %1", {explanation.formula.In(language)}) + '\n';
    for (const ExplanationStep& step : explanation.steps)
        text += step.text.In(language) + '\n';
    return text;
}

int PictureValue(const PictureStore::Pixels& picture, int x, int y, int channel)
{
    // Places outside the picture read as 0. Inside, pixels are stored row by row, so (x, y) is at
    // y × width + x.
    if (x < 0 || y < 0 || x >= picture.width || y >= picture.height)
        return 0;
    const std::uint32_t pixel = picture.data[static_cast<std::size_t>(y) * picture.width + x];
    return channel == 0 ? Bitmap::Red(pixel) : channel == 1 ? Bitmap::Green(pixel) : Bitmap::Blue(pixel);
}

std::string PointText(int x, int y) { return Cat("(", std::to_string(x), ", ", std::to_string(y), ")"); }

void EndWithStoredValue(Explanation& out, ExplainedPlace place, double value, DrawnAs drawn)
{
    const BilingualText channel = ChannelName(out.channel);
    const auto stored = static_cast<std::int32_t>(value);
    // LowByte keeps the lowest eight bits, so 300 is drawn as 44. The other ways go through
    // ClampChannel, whose step reads as limited to 0..255.
    const int shown = drawn == DrawnAs::LowByte ? (stored & 0xFF) : ClampChannel(stored);
    // A drawing step is added only when the drawing is not Itself and shows a number other than
    // the stored one.
    if (drawn != DrawnAs::Itself && shown != stored) {
        if (drawn == DrawnAs::LowByte)
            out.steps.push_back(MakeStep("下方框画出它的低 8 位：%1", "the lower box draws its low eight bits: %1",
                                         {{"drawn", static_cast<double>(shown)}}));
        else
            out.steps.push_back(MakeStep("下方框画出时限制在 0..255：%1",
                                         "the lower box draws it limited to 0..255: %1",
                                         {{"drawn", static_cast<double>(shown)}}));
    }
    if (place == ExplainedPlace::ResultPicture)
        out.steps.push_back(MakeStep(Cat("保存在下方框图像中的", channel.zh, "色值：%1"),
                                     Cat("stored in the lower box's picture, ", channel.en, ": %1"),
                                     {{"stored", value}}));
    else
        out.steps.push_back(MakeStep(Cat("保存的", channel.zh, "色通道值：%1"),
                                     Cat("stored ", channel.en, " channel value: %1"), {{"stored", value}}));
    out.place = place;
    out.value = value;
    // The imaginary part is 0 for every stored value; only EndWithStoredEntry sets another.
    out.imaginary = 0.0;
}

void EndWithStoredEntry(Explanation& out, double re, double im)
{
    const BilingualText channel = ChannelName(out.channel);
    const std::string entry = Cat("F", PointText(out.x, out.y));
    out.steps.push_back(MakeStep(Cat("保存的", channel.zh, "色频谱项 ", entry, "：实部 %1，虚部 %2"),
                                 Cat("stored ", channel.en, " spectrum entry ", entry, ": re %1, im %2"),
                                 {{"re", re}, {"im", im}}));
    out.place = ExplainedPlace::Spectrum;
    out.value = re;
    out.imaginary = im;
}
