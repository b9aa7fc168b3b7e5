/*
 * Builds the step-by-step account of one pixel for the operations that read the opened picture
 * around it: smoothing, sharpening, gradient, Laplacian, emboss, diffuse and the nearest-neighbour
 * resize. Every read goes through PictureValue, so a neighbour outside the picture counts as 0.
 * NeighbourhoodSteps shows the 3 x 3 block as a grid and names the neighbours that fell outside,
 * and KernelStep shows the kernel beside it. Each function then works the integer arithmetic with
 * truncation toward zero and clamping, and ends with EndWithStoredValue, which must come last.
 * Diffuse does not replay its random generator: it jumps ahead from the state the run found, using
 * modular powers.
 */
#include "engine/explain/NeighbourhoodExplanations.h"

#include "engine/explain/OperationKernels.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace {

// Turns an int into the double that ExplanationNumber holds.
double Number(int value) { return static_cast<double>(value); }

std::string SizeText(const PictureStore::Pixels& picture)
{
    // The picture's size as the steps write it, for example "640 x 480".
    return Cat(std::to_string(picture.width), " x ", std::to_string(picture.height));
}

// An offset from the pixel: (column, row).
using Offset = std::pair<int, int>;

// The 3 x 3 values around the pixel (the neighbourhood of (x, y), or of
// (x + 1, y + 1) for one that reaches two places right and down), a step
// showing them as a grid, and a step naming those of `read` that lie
// outside the picture.
std::array<int, 9> NeighbourhoodSteps(Explanation& out, const PictureStore::Pixels& source, int centreX, int centreY,
                                      std::initializer_list<Offset> read)
{
    // The nine values are kept row by row at index (dy + 1) × 3 + dx + 1. Index 0 is the
    // upper-left, 4 the centre and 8 the lower-right, which is how the callers pick f and its
    // neighbours.
    std::array<int, 9> values{};
    const std::string rows = Cat(std::to_string(centreY - 1), "..", std::to_string(centreY + 1));
    // The text is made with no numbers and its placeholders filled at the end of this function.
    // The nine values are only known after the loop, and each also goes into the step as a number
    // named f(x, y).
    ExplanationStep grid =
        MakeStep(Cat("打开的图像中 ", PointText(centreX, centreY), " 周围 3 × 3 的", ChannelName(out.channel).zh,
                     "色值（第 ", rows, " 行）：%1 %2 %3 / %4 %5 %6 / %7 %8 %9"),
                 Cat("the opened picture's ", ChannelName(out.channel).en, " values in the 3 × 3 neighbourhood of ",
                     PointText(centreX, centreY), " (rows ", rows, "): %1 %2 %3 / %4 %5 %6 / %7 %8 %9"),
                 {});
    std::vector<std::string> texts;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int value = PictureValue(source, centreX + dx, centreY + dy, out.channel);
            values[static_cast<std::size_t>((dy + 1) * 3 + dx + 1)] = value;
            grid.numbers.push_back({Cat("f", PointText(centreX + dx, centreY + dy)), static_cast<double>(value)});
            texts.push_back(NumberText(value));
        }
    // Both languages get the same nine texts, in reading order, for %1 to %9.
    grid.text = {WithArguments(grid.text.zh, texts), WithArguments(grid.text.en, texts)};
    grid.gridColumns = 3;
    grid.grid.assign(values.begin(), values.end());
    out.steps.push_back(std::move(grid));

    std::string outside;
    // The offsets in `read` are taken from the explained pixel (out.x, out.y), not from the grid's
    // centre. Only for Diffuse do the two differ. Example: pixel (0, 0) with dc = 2 and dr = 0
    // reads (2, 0).
    for (const auto& [dx, dy] : read) {
        const int x = out.x + dx;
        const int y = out.y + dy;
        if (x < 0 || y < 0 || x >= source.width || y >= source.height)
            outside.append(outside.empty() ? "" : ", ").append(PointText(x, y));
    }
    // The note appears only when at least one read neighbour lies outside the picture. Only
    // offsets the operation actually reads are named, not all nine cells.
    if (!outside.empty())
        out.steps.push_back(
            MakeStep(Cat("在图像（", SizeText(source), "）之外的邻点按 0 计：", outside),
                     Cat("neighbours outside the picture (", SizeText(source), ") count as 0: ", outside), {}));
    return values;
}

void KernelStep(Explanation& out, const OperationKernel& kernel)
{
    // The kernel step carries no numbers. Its weights go into the 3 x 3 grid so a view can lay
    // them beside the neighbourhood.
    ExplanationStep step = MakeStep(Cat("核（", kernel.name.zh, "）：", kernel.rule.zh),
                                    Cat("kernel (", kernel.name.en, "): ", kernel.rule.en), {});
    step.gridColumns = 3;
    step.grid.assign(kernel.weights.begin(), kernel.weights.end());
    out.steps.push_back(std::move(step));
}

// The minimal-standard generator: x' = 48271 x mod (2^31 - 1).
constexpr std::uint64_t Modulus = 2147483647;
constexpr std::uint64_t Multiplier = 48271;

// Both factors are below 2^31 − 1 wherever this is called, so their product fits in 64 bits before
// the remainder is taken.
std::uint64_t MulMod(std::uint64_t a, std::uint64_t b) { return a * b % Modulus; }

std::uint64_t PowMod(std::uint64_t base, std::uint64_t exponent)
{
    // Square-and-multiply. For exponent 5 (binary 101) the result takes base^1 and then base^4,
    // giving base^5 in about log2(exponent) steps.
    std::uint64_t result = 1;
    for (; exponent > 0; exponent >>= 1, base = MulMod(base, base))
        if (exponent & 1)
            result = MulMod(result, base);
    return result;
}

} // namespace

void ExplainSmooth(Explanation& out, const PictureStore::Pixels& source)
{
    const OperationKernel kernel = KernelOf(KernelOperation::Smooth);
    out.formula = {"g = (3 × 3 邻域之和) / 9，向零取整",
                   "g = (sum of the 3 × 3 neighbourhood) / 9, truncated toward zero"};
    const std::array<int, 9> values = NeighbourhoodSteps(
        out, source, out.x, out.y, {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}});
    KernelStep(out, kernel);
    // All nine values count with weight 1, and a neighbour outside the picture counts as 0, so a
    // corner pixel sums only four real values.
    int sum = 0;
    for (int value : values)
        sum += value;
    out.steps.push_back(MakeStep("加权和 = %1", "weighted sum = %1", {{"sum", Number(sum)}}));
    // Integer division truncates toward zero. A sum of 1000 gives 111.
    const int quotient = sum / 9;
    out.steps.push_back(MakeStep("%1 / 9，向零取整 = %2", "%1 / 9, truncated toward zero = %2",
                                 {{"sum", Number(sum)}, {"quotient", Number(quotient)}}));
    // The low eight bits are kept, which a quotient of 0..255 values is already.
    out.steps.push_back(MakeStep("平滑不写通道值：结果只画在下方框中",
                                 "smoothing writes no channel values: the result is only drawn in the lower box", {}));
    // Smoothing leaves the channel values alone, so the explanation ends at the lower box's
    // picture.
    EndWithStoredValue(out, ExplainedPlace::ResultPicture, quotient & 0xFF);
}

void ExplainSharpen(Explanation& out, const PictureStore::Pixels& source)
{
    out.formula = {"g = f + 0.5 (f − u)，u 为左上邻点，向零取整，限制在 0..255",
                   "g = f + 0.5 (f − u), u the upper-left neighbour, truncated toward zero, limited to 0..255"};
    // Only the upper-left neighbour is read, so it is the only one that can be named as outside.
    const std::array<int, 9> values = NeighbourhoodSteps(out, source, out.x, out.y, {{-1, -1}});
    KernelStep(out, KernelOf(KernelOperation::Sharpen));
    const int f = values[4];
    const int u = values[0];
    // This is shown in double precision, so a half appears as it is. The stored value comes from
    // the integer line that follows.
    const double sum = f + 0.5 * (f - u);
    out.steps.push_back(MakeStep("f + 0.5 (f − u) = %1 + 0.5 × (%1 − %2) = %3",
                                 "f + 0.5 (f − u) = %1 + 0.5 × (%1 − %2) = %3",
                                 {{"f", Number(f)}, {"u", Number(u)}, {"weighted sum", sum}}));
    // (3f − u) / 2 in integers equals f + 0.5 (f − u) truncated toward zero. f = 100 and u = 51
    // give 249 / 2 = 124 where the double is 124.5; f = 0 and u = 255 give −127.
    const int truncated = (3 * f - u) / 2;
    out.steps.push_back(MakeStep("向零取整：%1", "truncated toward zero: %1", {{"truncated", Number(truncated)}}));
    // ClampChannel limits the value to 0..255. The extra step appears only when clamping changed
    // it.
    const int value = ClampChannel(truncated);
    if (value != truncated)
        out.steps.push_back(MakeStep("限制在 0..255：%1", "limited to 0..255: %1", {{"limited", Number(value)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}

void ExplainGradient(Explanation& out, const PictureStore::Pixels& source, const GradientParams& p)
{
    const bool roberts = p.gradientOperator == GradientOperator::Roberts;
    const BilingualText operatorFormula = GradientOperatorFormula(p.gradientOperator);
    const BilingualText methodFormula = GradientMethodFormula(p.method);
    static constexpr const char* MethodNames[] = {"方法一", "方法二", "方法三", "方法四", "方法五"};
    // The clamp only picks a name from the table. The switch below still goes by p.method itself.
    const int method = std::clamp(p.method, 1, 5);
    const BilingualText methodName{MethodNames[method - 1], Cat("method ", std::to_string(method))};
    out.formula = {Cat(operatorFormula.zh, "；", methodFormula.zh), Cat(operatorFormula.en, "; ", methodFormula.en)};
    const int f = PictureValue(source, out.x, out.y, out.channel);
    const int right = PictureValue(source, out.x + 1, out.y, out.channel);
    const int below = PictureValue(source, out.x, out.y + 1, out.channel);
    const int belowRight = PictureValue(source, out.x + 1, out.y + 1, out.channel);
    ExplanationStep block = MakeStep(
        Cat("打开的图像中以 ", PointText(out.x, out.y), " 为左上角的 2 × 2 ", ChannelName(out.channel).zh,
            "色值：f = %1，右 %2 / 下 %3，右下 %4"),
        Cat("the opened picture's ", ChannelName(out.channel).en, " values of the 2 × 2 block from ",
            PointText(out.x, out.y), ": f = %1, right %2 / below %3, below right %4"),
        {{"f", Number(f)}, {"right", Number(right)}, {"below", Number(below)}, {"below right", Number(belowRight)}});
    block.gridColumns = 2;
    block.grid = {Number(f), Number(right), Number(below), Number(belowRight)};
    out.steps.push_back(std::move(block));
    std::string outside;
    // Only the right, lower and lower-right neighbours are read, so only the right and bottom
    // edges can put one outside.
    for (const auto& [dx, dy] : {Offset{1, 0}, Offset{0, 1}, Offset{1, 1}})
        if (out.x + dx >= source.width || out.y + dy >= source.height)
            outside.append(outside.empty() ? "" : ", ").append(PointText(out.x + dx, out.y + dy));
    if (!outside.empty())
        out.steps.push_back(MakeStep(Cat("在图像之外的邻点按 0 计：", outside),
                                     Cat("neighbours outside the picture count as 0: ", outside), {}));
    int gradient = 0;
    if (roberts) {
        // Roberts takes the two diagonal differences. f = 200, lower-right 50, below 120 and right
        // 100 give 150 + 20 = 170. The other operator takes f against its lower and right
        // neighbours.
        gradient = std::abs(f - belowRight) + std::abs(below - right);
        out.steps.push_back(MakeStep("G = |%1 − %2| + |%3 − %4| = %5", "G = |%1 − %2| + |%3 − %4| = %5",
                                     {{"f", Number(f)},
                                      {"below right", Number(belowRight)},
                                      {"below", Number(below)},
                                      {"right", Number(right)},
                                      {"G", Number(gradient)}}));
    } else {
        gradient = std::abs(f - below) + std::abs(f - right);
        out.steps.push_back(
            MakeStep("G = |%1 − %2| + |%1 − %3| = %4", "G = |%1 − %2| + |%1 − %3| = %4",
                     {{"f", Number(f)}, {"below", Number(below)}, {"right", Number(right)}, {"G", Number(gradient)}}));
    }
    // G is capped at 255 before it is compared with the threshold.
    if (gradient > 255) {
        gradient = 255;
        out.steps.push_back(MakeStep("限制在 255 以内：G = %1", "limited to 255: G = %1", {{"G", Number(gradient)}}));
    }
    // A pixel counts as an edge when G reaches T, including G equal to T.
    const bool edge = gradient >= p.t;
    const ExplanationNumber g{"G", Number(gradient)};
    const ExplanationNumber t{"T", Number(p.t)};
    int value = gradient;
    // Records the value taken and shows the comparison with G and T. The taken value is always
    // numbered %3 after them.
    auto take = [&](std::string_view zhWhat, std::string_view enWhat, int taken) {
        value = taken;
        const std::string_view compare = edge ? "G = %1 ≥ T = %2" : "G = %1 < T = %2";
        out.steps.push_back(MakeStep(Cat(methodName.zh, "：", compare, "：g = ", zhWhat, " = %3"),
                                     Cat(methodName.en, ": ", compare, ": g = ", enWhat, " = %3"),
                                     {g, t, {"g", Number(taken)}}));
    };
    // Method 2 keeps G at edges and f elsewhere. Method 3 writes Lg at edges and G elsewhere.
    // Method 4 writes G at edges and Lg elsewhere.
    switch (p.method) {
    case 2: edge ? take("G", "G", gradient) : take("f", "f", f); break;
    case 3: edge ? take("Lg", "Lg", p.lg) : take("G", "G", gradient); break;
    case 4: edge ? take("G", "G", gradient) : take("Lg", "Lg", p.lg); break;
    case 5:
        // Method 5 swaps by channel: red gets Lg at edges and Lb elsewhere, while green and blue
        // get Lb at edges and Lg elsewhere.
        if (out.channel == 0)
            edge ? take("Lg", "Lg", p.lg) : take("Lb", "Lb", p.lb);
        else
            edge ? take("Lb", "Lb", p.lb) : take("Lg", "Lg", p.lg);
        break;
    default:
        // Method 1, and any number outside 2..5, stores G itself.
        out.steps.push_back(MakeStep(Cat(methodName.zh, "：g = G = %1"), Cat(methodName.en, ": g = G = %1"),
                                     {{"g", Number(gradient)}}));
        break;
    }
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}

void ExplainLaplacian(Explanation& out, const PictureStore::Pixels& source, LaplacianResult result,
                      const PictureStore::Pixels& shown)
{
    const bool sharpened = result == LaplacianResult::Sharpened;
    out.formula =
        sharpened
            ? BilingualText{"g = f − V，V = 5 (trunc(s / 5) − f)，s 为十字五点之和，限制在 0..255；边框一像素不变",
                            "g = f − V with V = 5 (trunc(s / 5) − f), s the sum of the cross of five, "
                            "limited to 0..255; the one-pixel frame is left as it was"}
            : BilingualText{"g = V + 127，V = 5 (trunc(s / 5) − f)，s 为十字五点之和，限制在 0..255；边框一像素不变",
                            "g = V + 127 with V = 5 (trunc(s / 5) − f), s the sum of the cross of five, "
                            "limited to 0..255; the one-pixel frame is left as it was"};
    // Only pixels with a neighbour on every side are computed. A picture narrower or shorter than
    // 3 has no inner pixels, so every pixel falls here.
    const bool inner = out.x >= 1 && out.y >= 1 && out.x <= source.width - 2 && out.y <= source.height - 2;
    if (!inner) {
        // A frame pixel is read from `shown`, the picture the previous result drew, and ends in
        // the lower box's picture rather than the channel values.
        const int kept = PictureValue(shown, out.x, out.y, out.channel);
        out.steps.push_back(
            MakeStep(Cat(PointText(out.x, out.y), " 在图像（", SizeText(source),
                         "）一像素宽的边框上：拉普拉斯只计算内部像素，这里保留之前的结果画出的值"),
                     Cat(PointText(out.x, out.y), " lies on the one-pixel frame of the picture (", SizeText(source),
                         "): the Laplacian computes the inner pixels only and leaves here what the result before drew"),
                     {}));
        EndWithStoredValue(out, ExplainedPlace::ResultPicture, kept);
        return;
    }
    // An inner pixel has all four cross neighbours inside the picture, so there is nothing outside
    // to name.
    const std::array<int, 9> values = NeighbourhoodSteps(out, source, out.x, out.y, {});
    KernelStep(out, LaplacianKernel(result));
    const int f = values[4];
    // Only the cross of five counts: above (1), left (3), centre (4), right (5) and below (7).
    const int s = values[1] + values[3] + values[4] + values[5] + values[7];
    out.steps.push_back(MakeStep("s = %1 + %2 + %3 + %4 + %5 = %6（上、左、自身、右、下）",
                                 "s = %1 + %2 + %3 + %4 + %5 = %6 (above, left, itself, right, below)",
                                 {{"above", Number(values[1])},
                                  {"left", Number(values[3])},
                                  {"f", Number(f)},
                                  {"right", Number(values[5])},
                                  {"below", Number(values[7])},
                                  {"s", Number(s)}}));
    const int quotient = s / 5;
    out.steps.push_back(
        MakeStep("s / 5，向零取整 = %1", "s / 5, truncated toward zero = %1", {{"s / 5", Number(quotient)}}));
    // s = 520 and f = 90 give 520 / 5 = 104 and V = 5 × 14 = 70. The sharpened result is then 90 −
    // 70 = 20, the edge image 70 + 127 = 197.
    const int v = 5 * (quotient - f);
    out.steps.push_back(MakeStep("V = 5 × (%1 − %2) = %3", "V = 5 × (%1 − %2) = %3",
                                 {{"s / 5", Number(quotient)}, {"f", Number(f)}, {"V", Number(v)}}));
    const int raw = sharpened ? f - v : v + 127;
    if (sharpened)
        out.steps.push_back(MakeStep("f − V = %1 − %2 = %3", "f − V = %1 − %2 = %3",
                                     {{"f", Number(f)}, {"V", Number(v)}, {"g", Number(raw)}}));
    else
        out.steps.push_back(MakeStep("V + 127 = %1", "V + 127 = %1", {{"g", Number(raw)}}));
    const int value = ClampChannel(raw);
    if (value != raw)
        out.steps.push_back(MakeStep("限制在 0..255：%1", "limited to 0..255: %1", {{"limited", Number(value)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}

void ExplainEmboss(Explanation& out, const PictureStore::Pixels& source)
{
    out.formula = {"g = |f − f(x+1, y+1) + 128|，限制在 255 以内", "g = |f − f(x+1, y+1) + 128|, limited to 255"};
    // Only the lower-right neighbour is read. On the last row or column it counts as 0: f = 40
    // there gives 40 − 0 + 128 = 168.
    const std::array<int, 9> values = NeighbourhoodSteps(out, source, out.x, out.y, {{1, 1}});
    KernelStep(out, KernelOf(KernelOperation::Emboss));
    const int f = values[4];
    const int lowerRight = values[8];
    const int lifted = f - lowerRight + 128;
    out.steps.push_back(MakeStep("f − f(x+1, y+1) + 128 = %1 − %2 + 128 = %3",
                                 "f − f(x+1, y+1) + 128 = %1 − %2 + 128 = %3",
                                 {{"f", Number(f)}, {"lower right", Number(lowerRight)}, {"sum", Number(lifted)}}));
    // The sum is negative only when the lower-right value exceeds f + 128. The absolute value
    // turns such a sum into a positive one.
    const int magnitude = std::abs(lifted);
    out.steps.push_back(MakeStep("绝对值：%1", "absolute value: %1", {{"absolute", Number(magnitude)}}));
    // Only the top is capped here; the absolute value already keeps the result at 0 or above.
    const int value = std::min(magnitude, 255);
    if (value != magnitude)
        out.steps.push_back(MakeStep("限制在 255 以内：%1", "limited to 255: %1", {{"limited", Number(value)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}

void ExplainDiffuse(Explanation& out, const PictureStore::Pixels& source, const std::minstd_rand& before)
{
    out.formula = {"每个像素取 (x + dc, y + dr) 的颜色，dr、dc 依次由随机数对 3 取余得到",
                   "each pixel takes the colour of (x + dc, y + dr), dr and dc drawn in turn as the generator's "
                   "next values mod 3"};
    // The run draws dr then dc for every pixel, row by row: the pixel's are
    // outputs 2i + 1 and 2i + 2 after the state it found, i = y W + x, each
    // the first output times 48271^k modulo 2^31 - 1.
    std::minstd_rand probe = before;
    // The copy is advanced, not `before`. Its first output is the run's first draw, from which
    // every later one follows.
    const std::uint64_t first = probe();
    // Pixels are counted row by row in 64 bits, i = y W + x. With W = 10, pixel (3, 2) is number
    // 23.
    const std::uint64_t pixel = static_cast<std::uint64_t>(out.y) * static_cast<std::uint64_t>(source.width) +
                                static_cast<std::uint64_t>(out.x);
    // Output k + 1 of this generator is the first output times 48271^k modulo 2^31 − 1. Pixel i's
    // first draw is output 2i + 1, hence the power 2i; pixel 0 uses `first` itself.
    const std::uint64_t rowDraw = MulMod(PowMod(Multiplier, 2 * pixel), first);
    // The second draw is the next output, one more multiplication by 48271.
    const std::uint64_t columnDraw = MulMod(rowDraw, Multiplier);
    // dr and dc are each 0, 1 or 2. The pixel therefore takes its colour from the 3 x 3 block
    // around (x + 1, y + 1), which is why that block is shown below.
    const int dr = static_cast<int>(rowDraw % 3);
    const int dc = static_cast<int>(columnDraw % 3);
    out.steps.push_back(MakeStep("这次扩散逐行为每个像素依次取两个随机数：本像素是第 %1 个，取到 %2 和 %3",
                                 "the run draws two numbers for each pixel in turn, row by row: this is pixel number "
                                 "%1, which drew %2 and %3",
                                 {{"pixel", static_cast<double>(pixel)},
                                  {"first draw", static_cast<double>(rowDraw)},
                                  {"second draw", static_cast<double>(columnDraw)}}));
    out.steps.push_back(MakeStep("dr = %1 mod 3 = %2，dc = %3 mod 3 = %4", "dr = %1 mod 3 = %2, dc = %3 mod 3 = %4",
                                 {{"first draw", static_cast<double>(rowDraw)},
                                  {"dr", Number(dr)},
                                  {"second draw", static_cast<double>(columnDraw)},
                                  {"dc", Number(dc)}}));
    // The grid is shown only as a step. The single offset (dc, dr) is checked so a source outside
    // the picture is named as counting 0.
    NeighbourhoodSteps(out, source, out.x + 1, out.y + 1, {{dc, dr}});
    const int fromX = out.x + dc;
    const int fromY = out.y + dr;
    const int value = PictureValue(source, fromX, fromY, out.channel);
    out.steps.push_back(
        MakeStep(Cat("取 ", PointText(fromX, fromY), " 的", ChannelName(out.channel).zh, "色值：%1"),
                 Cat("it takes the ", ChannelName(out.channel).en, " value of ", PointText(fromX, fromY), ": %1"),
                 {{"value", Number(value)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}

void ExplainResize(Explanation& out, const PictureStore::Pixels& source, const ResizeParams& params)
{
    out.formula = {"最近邻：结果 (x, y) 取原图 (trunc(x W / 宽), trunc(y H / 高))，即每格左上角的像素",
                   "nearest neighbour: result (x, y) takes source (trunc(x W / width), trunc(y H / height)), the "
                   "top-left pixel of each cell"};
    const long long width = params.width;
    const long long height = params.height;
    // The product is formed in 64 bits so x × W cannot overflow int. W = 10, width = 4 and x = 3
    // give 30 / 4 = 7.
    const long long column = out.x * static_cast<long long>(source.width) / width;
    const long long row = out.y * static_cast<long long>(source.height) / height;
    out.steps.push_back(MakeStep("原图的列 = trunc(x × W / 宽) = trunc(%1 × %2 / %3) = %4",
                                 "source column = trunc(x × W / width) = trunc(%1 × %2 / %3) = %4",
                                 {{"x", Number(out.x)},
                                  {"W", Number(source.width)},
                                  {"width", static_cast<double>(width)},
                                  {"column", static_cast<double>(column)}}));
    out.steps.push_back(MakeStep("原图的行 = trunc(y × H / 高) = trunc(%1 × %2 / %3) = %4",
                                 "source row = trunc(y × H / height) = trunc(%1 × %2 / %3) = %4",
                                 {{"y", Number(out.y)},
                                  {"H", Number(source.height)},
                                  {"height", static_cast<double>(height)},
                                  {"row", static_cast<double>(row)}}));
    // The source value is read with 0 outside the picture and then clamped to 0..255.
    const int value = ClampChannel(PictureValue(source, static_cast<int>(column), static_cast<int>(row), out.channel));
    const std::string from = PointText(static_cast<int>(column), static_cast<int>(row));
    out.steps.push_back(MakeStep(Cat("原图在 ", from, " 的", ChannelName(out.channel).zh, "色值：%1"),
                                 Cat("the opened picture's ", ChannelName(out.channel).en, " value at ", from, ": %1"),
                                 {{"value", Number(value)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value);
}
