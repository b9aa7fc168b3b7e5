/*
 * Explains how one pixel of a transform's result was computed. TransformFormula gives the formula
 * as a single bilingual line. ExplainTransform adds the steps from the value the 2-D passes
 * computed, truncates it toward zero to a 32-bit integer, and ends with that stored channel value.
 * ExplainBeyondBlock covers pixels outside the block, where the value an earlier command left is
 * only drawn again. Both read out.x and out.y, so the caller sets them first, and both append to
 * out.steps, whose %1, %2 and %3 markers are filled from the step's named numbers in the order
 * given.
 */
#include "engine/explain/TransformExplanations.h"

#include "engine/core/Saturate.h"

#include <cmath>

namespace {

// Width first, then height: a 256 by 128 block reads "256 x 128".
std::string BlockText(const TransformBlock& block)
{
    return Cat(std::to_string(block.w), " x ", std::to_string(block.h));
}

// Widens the truncated integer so it can go into a step's named numbers, which are doubles.
double Number(std::int32_t value) { return static_cast<double>(value); }

} // namespace

// One bilingual line for each of the six commands, naming the rounding its stored value went
// through.
BilingualText TransformFormula(TransformCommand command)
{
    switch (command) {
    case TransformCommand::Fft:
        return {"F(u, v) = Σx Σy f(x, y) e^(−i 2π (u x / w + v y / h))，π 取 3.1415926；显示 trunc(0.02 |F|)",
                "F(u, v) = Σx Σy f(x, y) e^(−i 2π (u x / w + v y / h)) with π taken as 3.1415926; shows "
                "trunc(0.02 |F|)"};
    case TransformCommand::Ifft:
        return {"f(x, y) = (1 / (w h)) Σu Σv F(u, v) e^(i 2π (u x / w + v y / h))，对保留的频谱；显示 trunc(|f|)",
                "f(x, y) = (1 / (w h)) Σu Σv F(u, v) e^(i 2π (u x / w + v y / h)) of the kept spectrum; shows "
                "trunc(|f|)"};
    case TransformCommand::Dct:
        return {"C(u, v) = α(u) α(v) Σx Σy f(x, y) cos((2x + 1) u π / 2w) cos((2y + 1) v π / 2h)，α(0) = √(1/n)，"
                "α(k) = √(2/n)；向零取整",
                "C(u, v) = α(u) α(v) Σx Σy f(x, y) cos((2x + 1) u π / 2w) cos((2y + 1) v π / 2h), α(0) = √(1/n), "
                "α(k) = √(2/n); truncated toward zero"};
    case TransformCommand::Idct:
        return {
            "f(x, y) = Σu Σv α(u) α(v) C(u, v) cos((2x + 1) u π / 2w) cos((2y + 1) v π / 2h)，C 为结果中保存的系数；"
            "向零取整",
            "f(x, y) = Σu Σv α(u) α(v) C(u, v) cos((2x + 1) u π / 2w) cos((2y + 1) v π / 2h) of the "
            "coefficients the result held; truncated toward zero"};
    case TransformCommand::Walsh:
        return {"W(u, v) = (1 / √(w h)) Σx Σy f(x, y) (−1)^(b(u, x) + b(v, y))，b 为两数共有的 1 的位数（自然序）；"
                "向零取整",
                "W(u, v) = (1 / √(w h)) Σx Σy f(x, y) (−1)^(b(u, x) + b(v, y)), b the number of bits set in both "
                "(natural order); truncated toward zero"};
    case TransformCommand::Iwalsh:
        return {"f(x, y) = (1 / √(w h)) Σu Σv W(u, v) (−1)^(b(u, x) + b(v, y))，W 为结果中保存的系数；向零取整",
                "f(x, y) = (1 / √(w h)) Σu Σv W(u, v) (−1)^(b(u, x) + b(v, y)) of the coefficients the result "
                "held; truncated toward zero"};
    }
    // Reached only for a value outside the enum's six members; it gives empty text.
    return {};
}

void ExplainTransform(Explanation& out, TransformCommand command, const TransformBlock& block, Complex computed)
{
    out.formula = TransformFormula(command);
    const std::string blockText = BlockText(block);
    // The pixel's coordinates, named u and v in the forward transforms' steps and x and y in the
    // inverses' steps.
    const double j = out.x, k = out.y;
    std::int32_t value = 0;
    switch (command) {
    case TransformCommand::Fft: {
        const std::string entry = ComplexText(computed.re, computed.im);
        out.steps.push_back(MakeStep(Cat("在 ", blockText, " 的块上，FFT 的蝶形运算（先各列，后各行）得到 F(%1, %2) = ",
                                         entry, "，即保留的频谱项"),
                                     Cat("over the ", blockText,
                                         " block the FFT's butterflies (down the columns, then along the rows) give "
                                         "F(%1, %2) = ",
                                         entry, ", the entry the spectrum keeps"),
                                     {{"u", j}, {"v", k}, {"re", computed.re}, {"im", computed.im}}));
        const double magnitude = std::sqrt(computed.re * computed.re + computed.im * computed.im);
        const std::string squares = Cat("√(", SquaredText(computed.re), "² + ", SquaredText(computed.im), "²) = %3");
        out.steps.push_back(MakeStep(Cat("|F| = ", squares), Cat("|F| = ", squares),
                                     {{"re", computed.re}, {"im", computed.im}, {"|F|", magnitude}}));
        // For example, re = 300 and im = 400 give |F| = 500, 0.02 |F| = 10, and a stored value of
        // 10.
        const double scaled = 0.02 * magnitude;
        out.steps.push_back(MakeStep("0.02 |F| = %1", "0.02 |F| = %1", {{"0.02 |F|", scaled}}));
        value = TruncateToInt32(scaled);
        break;
    }
    case TransformCommand::Ifft: {
        // The horizontal pass leaves the conjugate of the inverse's value.
        const double re = computed.re;
        const double im = -computed.im;
        const std::string inverse = ComplexText(re, im);
        out.steps.push_back(MakeStep(
            Cat("在 ", blockText,
                " 的块上，逆 FFT（先对每个 u 沿 v 变换，再沿 u 变换，每次除以长度）得到 f(%1, %2) = ", inverse),
            Cat("over the ", blockText,
                " block the inverse FFT (over v for each u, then over u, each pass divided "
                "by its length) gives f(%1, %2) = ",
                inverse),
            {{"x", j}, {"y", k}, {"re", re}, {"im", im}}));
        // Uses the parts as computed, because negating the imaginary part leaves the modulus
        // unchanged, so it equals √(re² + im²) of the shown inverse.
        const double modulus = std::sqrt(computed.re * computed.re + computed.im * computed.im);
        const std::string squares = Cat("√(", SquaredText(re), "² + ", SquaredText(im), "²) = %3");
        out.steps.push_back(
            MakeStep(Cat("|f| = ", squares), Cat("|f| = ", squares), {{"re", re}, {"im", im}, {"|f|", modulus}}));
        value = TruncateToInt32(modulus);
        break;
    }
    // The DCT, the Walsh transform and both their inverses use only the real part of `computed`,
    // which is the value before truncation; -3.7, for example, is stored as -3.
    case TransformCommand::Dct:
        out.steps.push_back(
            MakeStep(Cat("在 ", blockText, " 的块上，经两倍长度的 FFT（先各列，后各行）得到 C(%1, %2) = %3"),
                     Cat("over the ", blockText,
                         " block, through FFTs of twice the length (down the "
                         "columns, then along the rows): C(%1, %2) = %3"),
                     {{"u", j}, {"v", k}, {"C", computed.re}}));
        value = TruncateToInt32(computed.re);
        break;
    case TransformCommand::Idct:
        out.steps.push_back(
            MakeStep(Cat("在 ", blockText, " 的块上，经两倍长度的 FFT（先各列，后各行）得到 f(%1, %2) = %3"),
                     Cat("over the ", blockText,
                         " block, through FFTs of twice the length (down the "
                         "columns, then along the rows): f(%1, %2) = %3"),
                     {{"x", j}, {"y", k}, {"f", computed.re}}));
        value = TruncateToInt32(computed.re);
        break;
    case TransformCommand::Walsh:
        out.steps.push_back(
            MakeStep(Cat("在 ", blockText, " 的块上，沃尔什蝶形运算（先各列，后各行，每次除以 √n）得到 W(%1, %2) = %3"),
                     Cat("over the ", blockText,
                         " block the Walsh butterflies (down the columns, then "
                         "along the rows, each divided by √n) give W(%1, %2) = %3"),
                     {{"u", j}, {"v", k}, {"W", computed.re}}));
        value = TruncateToInt32(computed.re);
        break;
    case TransformCommand::Iwalsh:
        out.steps.push_back(
            MakeStep(Cat("在 ", blockText, " 的块上，沃尔什蝶形运算（先各列，后各行，每次除以 √n）得到 f(%1, %2) = %3"),
                     Cat("over the ", blockText,
                         " block the Walsh butterflies (down the columns, then "
                         "along the rows, each divided by √n) give f(%1, %2) = %3"),
                     {{"x", j}, {"y", k}, {"f", computed.re}}));
        value = TruncateToInt32(computed.re);
        break;
    }
    // All six commands share this step, so the stored value is always an integer cut toward zero
    // from the value the last step shows.
    out.steps.push_back(MakeStep("向零取整：%1", "truncated toward zero: %1", {{"truncated", Number(value)}}));
    // Ends with the stored channel value; DrawnAs::Clamped is how the explanation marks the way it
    // is drawn.
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value, DrawnAs::Clamped);
}

// Nothing is computed here: `kept` is the earlier command's value, shown after a single step that
// names the block.
void ExplainBeyondBlock(Explanation& out, TransformCommand command, const TransformBlock& block, std::int32_t kept)
{
    out.formula = TransformFormula(command);
    // The step has no named numbers, so the coordinates are written straight into the text by
    // PointText.
    out.steps.push_back(
        MakeStep(Cat(PointText(out.x, out.y), " 在变换块（左上角 ", BlockText(block),
                     "）之外：变换不改动这里的通道值，只把之前的命令留下的值再画一次"),
                 Cat(PointText(out.x, out.y), " lies beyond the transform block (the top-left ", BlockText(block),
                     "): the transform leaves the channel value an earlier command put here and "
                     "draws it again"),
                 {}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, kept, DrawnAs::Clamped);
}
