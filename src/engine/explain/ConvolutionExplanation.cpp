/*
 * Builds the step-by-step explanation of one convolved value, and the list of ready-made kernels.
 * ExplainConvolve walks the kernel window over the opened picture, reads each place through
 * BorderIndex and sums weight times value. It hands that sum to ConvolveOne and writes a step for
 * each stage of the result. GridText gives the row-by-row text of the window and kernel steps.
 * ConvolutionPresets builds its list once, from DescribedPreset and Preset.
 */
#include "engine/explain/ConvolutionExplanation.h"

#include "engine/explain/OperationKernels.h"

#include <algorithm>

namespace {

double Number(long long value) { return static_cast<double>(value); }

// A grid's numbers row by row, "a b c / d e f / g h i".
std::string GridText(const std::vector<double>& grid, int columns)
{
    std::string text;
    // The first number gets no separator, a number that starts a row gets " / ", and the rest get
    // a space: six numbers in three columns give "1 2 3 / 4 5 6".
    for (std::size_t k = 0; k < grid.size(); ++k)
        text.append(k == 0 ? "" : k % static_cast<std::size_t>(columns) == 0 ? " / " : " ").append(NumberText(grid[k]));
    return text;
}

} // namespace

BilingualText BorderName(ConvolutionBorder border)
{
    switch (border) {
    case ConvolutionBorder::Replicate: return {"复制边缘", "replicate"};
    case ConvolutionBorder::Mirror: return {"镜像", "mirror"};
    // Zero leaves the switch, so Zero and any value outside the enumeration both get the zero
    // rule's name.
    case ConvolutionBorder::Zero: break;
    }
    return {"补零", "zero"};
}

void ExplainConvolve(Explanation& out, const PictureStore::Pixels& source, const ConvolveParams& params)
{
    const ConvolutionKernel& kernel = params.kernel;
    const std::string divisor = std::to_string(params.divisor);
    const std::string offset = std::to_string(params.offset);
    out.formula = {Cat("g = trunc(加权和 / ", divisor, ") + ", offset, "，限制在 0..255；图像外按“",
                       BorderName(params.border).zh, "”取值"),
                   Cat("g = trunc(weighted sum / ", divisor, ") + ", offset,
                       ", limited to 0..255; outside the "
                       "picture by the ",
                       BorderName(params.border).en, " rule")};
    // Half the side, rounded down, puts the kernel's middle entry over the explained place: a 3 ×
    // 3 kernel reaches one row and column each way, and a 5 × 5 kernel reaches two.
    const int reachRows = kernel.rows / 2;
    const int reachColumns = kernel.columns / 2;

    // The window of inputs, row by row, each read where the frame rule says.
    ExplanationStep window = MakeStep(
        Cat("打开的图像中 ", PointText(out.x, out.y), " 周围 ", std::to_string(kernel.rows), " × ",
            std::to_string(kernel.columns), " 的", ChannelName(out.channel).zh, "色值"),
        Cat("the opened picture's ", ChannelName(out.channel).en, " values in the ", std::to_string(kernel.rows), " × ",
            std::to_string(kernel.columns), " window around ", PointText(out.x, out.y)),
        {});
    window.gridColumns = kernel.columns;
    std::string framed;
    std::int64_t sum = 0;
    for (int i = 0; i < kernel.rows; ++i)
        for (int j = 0; j < kernel.columns; ++j) {
            const int x = out.x + j - reachColumns;
            const int y = out.y + i - reachRows;
            // BorderIndex gives the place the rule reads. A negative result is read as 0 here and
            // is listed as "→ 0" among the framed places.
            const int readX = BorderIndex(x, source.width, params.border);
            const int readY = BorderIndex(y, source.height, params.border);
            const int value = readX < 0 || readY < 0 ? 0 : PictureValue(source, readX, readY, out.channel);
            window.grid.push_back(value);
            window.numbers.push_back({Cat("f", PointText(x, y)), static_cast<double>(value)});
            // The sum is kept in 64 bits, so the products of 32-bit weights and values add up
            // without wrapping an int.
            sum += static_cast<std::int64_t>(kernel.At(i, j)) * value;
            // Only places the rule moved are listed; inside the picture, the read place equals x,
            // y.
            if (readX != x || readY != y)
                framed.append(framed.empty() ? "" : ", ")
                    .append(readX < 0 || readY < 0 ? Cat(PointText(x, y), " → 0")
                                                   : Cat(PointText(x, y), " → ", PointText(readX, readY)));
        }
    const std::string values = GridText(window.grid, kernel.columns);
    window.text = {Cat(window.text.zh, "：", values), Cat(window.text.en, ": ", values)};
    out.steps.push_back(std::move(window));
    // The framing step appears only when at least one place of the window lay outside the picture.
    if (!framed.empty())
        out.steps.push_back(MakeStep(Cat("在图像（", std::to_string(source.width), " x ", std::to_string(source.height),
                                         "）之外的位置按“", BorderName(params.border).zh, "”取值：", framed),
                                     Cat("places outside the picture (", std::to_string(source.width), " x ",
                                         std::to_string(source.height), ") read by the ", BorderName(params.border).en,
                                         " rule: ", framed),
                                     {}));
    ExplanationStep weights =
        MakeStep("卷积核（第一行对准上方的行，不翻转）", "kernel (its first row over the row above, not flipped)", {});
    weights.gridColumns = kernel.columns;
    weights.grid.assign(kernel.weights.begin(), kernel.weights.end());
    const std::string entries = GridText(weights.grid, kernel.columns);
    weights.text = {Cat(weights.text.zh, "：", entries), Cat(weights.text.en, ": ", entries)};
    out.steps.push_back(std::move(weights));

    // ConvolveOne takes the sum made above and returns each stage the next steps show: the sum,
    // the quotient, the shifted value and the limited result.
    const ConvolvedValue value = ConvolveOne(params, sum);
    out.steps.push_back(MakeStep("加权和 = %1", "weighted sum = %1", {{"sum", Number(value.sum)}}));
    out.steps.push_back(MakeStep(
        "%1 / %2，向零取整 = %3", "%1 / %2, truncated toward zero = %3",
        {{"sum", Number(value.sum)}, {"divisor", Number(params.divisor)}, {"quotient", Number(value.quotient)}}));
    out.steps.push_back(MakeStep(
        "%1 + 偏移 %2 = %3", "%1 + offset %2 = %3",
        {{"quotient", Number(value.quotient)}, {"offset", Number(params.offset)}, {"g", Number(value.shifted)}}));
    // The limit step is left out when the shifted value already is the result, that is, when
    // limiting changed nothing.
    if (value.result != value.shifted)
        out.steps.push_back(
            MakeStep("限制在 0..255：%1", "limited to 0..255: %1", {{"limited", Number(value.result)}}));
    EndWithStoredValue(out, ExplainedPlace::ChannelValues, value.result);
}

namespace {

// A described operation's kernel in whole numbers: its weights times the
// smallest factor that makes them whole, that factor the divisor (the
// smoothing's divisor is its 9); the offset its rule adds.
ConvolutionPreset DescribedPreset(KernelOperation operation, int offset)
{
    const OperationKernel described = KernelOf(operation);
    // Tries factors 1, 2, 3 and so on until every weight times the factor is whole. Weights 0.5
    // and 0.25 fail at 1, 2 and 3 and pass at 4, becoming 2 and 1 over a divisor of 4.
    int factor = 1;
    while (!std::all_of(described.weights.begin(), described.weights.end(),
                        [factor](double w) { return w * factor == static_cast<int>(w * factor); }))
        ++factor;
    // A 3 × 3 kernel whose weights are filled in next, with the factor as divisor and the zero
    // border rule.
    ConvolveParams params{{3, 3, {}}, factor, offset, ConvolutionBorder::Zero};
    for (double w : described.weights)
        params.kernel.weights.push_back(static_cast<std::int32_t>(w * factor));
    if (operation == KernelOperation::Smooth)
        params.divisor = 9;
    return {described.name, std::move(params)};
}

ConvolutionPreset Preset(BilingualText name, std::vector<std::int32_t> weights, int divisor, int offset)
{
    // Exactly 25 weights make a 5 × 5 kernel; any other count is taken as 3 × 3.
    const int side = weights.size() == 25 ? 5 : 3;
    return {std::move(name), {{side, side, std::move(weights)}, divisor, offset, ConvolutionBorder::Zero}};
}

} // namespace

const std::vector<ConvolutionPreset>& ConvolutionPresets()
{
    // A function-local static, built on the first call and shared by every later call; the order
    // written here is the order the list is returned in.
    static const std::vector<ConvolutionPreset> presets{
        DescribedPreset(KernelOperation::Smooth, 0),
        DescribedPreset(KernelOperation::Sharpen, 0),
        DescribedPreset(KernelOperation::Laplacian, 127),
        DescribedPreset(KernelOperation::LaplacianSharpened, 0),
        DescribedPreset(KernelOperation::Emboss, 128),
        Preset({"索贝尔 x", "Sobel x"}, {-1, 0, 1, -2, 0, 2, -1, 0, 1}, 1, 128),
        Preset({"索贝尔 y", "Sobel y"}, {-1, -2, -1, 0, 0, 0, 1, 2, 1}, 1, 128),
        Preset({"普瑞维特 x", "Prewitt x"}, {-1, 0, 1, -1, 0, 1, -1, 0, 1}, 1, 128),
        Preset({"普瑞维特 y", "Prewitt y"}, {-1, -1, -1, 0, 0, 0, 1, 1, 1}, 1, 128),
        Preset({"高斯 5 × 5", "Gaussian 5 × 5"},
               {1, 4, 6, 4, 1, 4, 16, 24, 16, 4, 6, 24, 36, 24, 6, 4, 16, 24, 16, 4, 1, 4, 6, 4, 1}, 256, 0),
    };
    return presets;
}
