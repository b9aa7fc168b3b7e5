/*
 * Builds the bilingual, step-by-step account of one spectrum entry for three frequency commands:
 * the filter, the pseudo-colour masks and the drawn mask. Each public function sets the formula
 * and then appends steps to `out.steps` in the order they are shown. The first steps are what
 * depends only on the parameters and the block size: the distance D or the centred position, then
 * the factor or the mask value. Next comes the entry before the command and the arithmetic on each
 * part. If that entry is gone, a note from SayInputsGone takes its place. Every path calls
 * EndWithStoredEntry last, because the last step must end in the stored value. The factors, zones
 * and coverages come from the engine's own helpers (TransferFactor, PseudoColourZones,
 * MaskShapeCoverage and the rest), so the numbers shown are the ones those helpers return.
 */
#include "engine/explain/FrequencyExplanations.h"

#include "engine/core/FrequencyDistance.h"
#include "engine/core/Saturate.h"

#include <algorithm>
#include <cmath>

namespace {

// The entry's label as the steps write it: for out.x = 3 and out.y = 5 it is "F(3, 5)".
std::string EntryText(const Explanation& out) { return Cat("F", PointText(out.x, out.y)); }

// D as the command measures it, with a step that shows how.
double DistanceStep(Explanation& out, const TransformBlock& block, FilterDistance distance)
{
    // D is the square root of the integer SquaredDistance. The du/dv or u/v numbers below are
    // worked out again here only to show them. D itself always comes from this one value.
    const long long squared = SquaredDistance(out.x, out.y, block.w, block.h, distance);
    const double d = std::sqrt(static_cast<double>(squared));
    if (distance == FilterDistance::Centred) {
        // Each offset is the shorter way round the block. With w = 8 and u = 6 it is min(6, 8 − 6)
        // = 2, so entries near either edge of an axis count as close.
        const int du = std::min(out.x, block.w - out.x);
        const int dv = std::min(out.y, block.h - out.y);
        out.steps.push_back(MakeStep("自中心的距离：D = √(min(u, w − u)² + min(v, h − v)²) = √(%1² + %2²) = %3",
                                     "distance from the centre: D = √(min(u, w − u)² + min(v, h − v)²) = √(%1² + "
                                     "%2²) = %3",
                                     {{"du", static_cast<double>(du)}, {"dv", static_cast<double>(dv)}, {"D", d}}));
    } else {
        // Without wrap-around the entry's own indices are the offsets. Entry (3, 4) gives D = √(9
        // + 16) = 5.
        out.steps.push_back(MakeStep("自角点 (0, 0) 的距离（不回绕）：D = √(u² + v²) = √(%1² + %2²) = %3",
                                     "distance from entry (0, 0), without wrap-around: D = √(u² + v²) = √(%1² + %2²) "
                                     "= %3",
                                     {{"u", static_cast<double>(out.x)}, {"v", static_cast<double>(out.y)}, {"D", d}}));
    }
    return d;
}

// Shows the entry as the command found it, as complex text, and carries re and im as numbers so a
// panel can lay them out apart.
void BeforeStep(Explanation& out, Complex before)
{
    const std::string value = ComplexText(before.re, before.im);
    out.steps.push_back(MakeStep(Cat("命令之前保留的频谱项 ", EntryText(out), " = ", value),
                                 Cat("the kept spectrum's entry before the command: ", EntryText(out), " = ", value),
                                 {{"re", before.re}, {"im", before.im}}));
}

// x / y with 0 / 0 taken as 0, as the filter's factors take it.
double Ratio(double x, double y) { return y == 0.0 && x == 0.0 ? 0.0 : x / y; }

// The factor H at D, with a step that shows the filter's formula and its numbers.
double FactorStep(Explanation& out, const FrequencyFilterParams& p, double d)
{
    // H is taken from TransferFactor. Every ratio and power in the branches below is worked out
    // only to show how the formula reaches that H, and the step's H is always this value.
    const double h = TransferFactor(d, p);
    const bool smooth = p.operation == FilterOperation::Smooth;
    const double d0 = p.d0;
    const double d1 = p.d1;
    switch (p.kind) {
    case FilterKind::Ideal:
        if (smooth)
            out.steps.push_back(MakeStep("理想低通：D < D0 = %1 时 H = 1，否则 H = 0：H = %2",
                                         "ideal low-pass: H = 1 where D < D0 = %1, else 0: H = %2",
                                         {{"D0", d0}, {"H", h}}));
        else
            out.steps.push_back(MakeStep("理想高通：D < D0 = %1 时 H = 0，否则 H = 1：H = %2",
                                         "ideal high-pass: H = 0 where D < D0 = %1, else 1: H = %2",
                                         {{"D0", d0}, {"H", h}}));
        break;
    case FilterKind::Butterworth: {
        // The ratio is D / D0 for a low-pass and D0 / D for a high-pass. Ratio turns 0 / 0 into 0,
        // so D = 0 with D0 = 0 shows 0 and not NaN. Example: D = 10, D0 = 20, n = 2 gives ratio
        // 0.5, 2n = 4, power 0.0625 and H = 1 / 1.0625 ≈ 0.941.
        const double ratio = smooth ? Ratio(d, d0) : Ratio(d0, d);
        // n is widened to 64 bits before doubling, so 2n is formed without int overflow.
        const double twoN = static_cast<double>(2 * static_cast<long long>(p.n));
        const double power = std::pow(ratio, twoN);
        if (smooth)
            out.steps.push_back(
                MakeStep("巴特沃斯低通：H = 1 / (1 + (D / D0)^(2n)) = 1 / (1 + %1^%2) = 1 / (1 + %3) = %4",
                         "Butterworth low-pass: H = 1 / (1 + (D / D0)^(2n)) = 1 / (1 + %1^%2) = 1 / (1 "
                         "+ %3) = %4",
                         {{"D / D0", ratio}, {"2n", twoN}, {"power", power}, {"H", h}}));
        else
            out.steps.push_back(
                MakeStep("巴特沃斯高通：H = 1 / (1 + (D0 / D)^(2n)) = 1 / (1 + %1^%2) = 1 / (1 + %3) = %4",
                         "Butterworth high-pass: H = 1 / (1 + (D0 / D)^(2n)) = 1 / (1 + %1^%2) = 1 / "
                         "(1 + %3) = %4",
                         {{"D0 / D", ratio}, {"2n", twoN}, {"power", power}, {"H", h}}));
        break;
    }
    case FilterKind::Exponential: {
        // The exponential uses n, not 2n. D = 10, D0 = 20, n = 1 gives ratio 0.5, power 0.5 and H
        // = exp(−0.5) ≈ 0.607.
        const double ratio = smooth ? Ratio(d, d0) : Ratio(d0, d);
        const double power = std::pow(ratio, p.n);
        if (smooth)
            out.steps.push_back(
                MakeStep("指数低通：H = exp(−(D / D0)^n) = exp(−%1^%2) = exp(−%3) = %4",
                         "exponential low-pass: H = exp(−(D / D0)^n) = exp(−%1^%2) = exp(−%3) = %4",
                         {{"D / D0", ratio}, {"n", static_cast<double>(p.n)}, {"power", power}, {"H", h}}));
        else
            out.steps.push_back(
                MakeStep("指数高通：H = exp(−(D0 / D)^n) = exp(−%1^%2) = exp(−%3) = %4",
                         "exponential high-pass: H = exp(−(D0 / D)^n) = exp(−%1^%2) = exp(−%3) = %4",
                         {{"D0 / D", ratio}, {"n", static_cast<double>(p.n)}, {"power", power}, {"H", h}}));
        break;
    }
    // The trapezoid step shows only D0, D1 and H. The numbers are always passed as D0 then D1, so
    // %1 is D0 and %2 is D1 even where the high-pass text names D1 first.
    case FilterKind::Trapezoid:
        if (smooth)
            out.steps.push_back(
                MakeStep("梯形低通：D < D0 = %1 时 H = 1，D0 ≤ D ≤ D1 = %2 时 H = (D − D1) / (D0 − D1)，"
                         "更远处 H = 0：H = %3",
                         "trapezoid low-pass: H = 1 where D < D0 = %1, (D − D1) / (D0 − D1) where D0 ≤ "
                         "D ≤ D1 = %2, 0 beyond: H = %3",
                         {{"D0", d0}, {"D1", d1}, {"H", h}}));
        else
            out.steps.push_back(
                MakeStep("梯形高通：D < D1 = %2 时 H = 0，D1 ≤ D ≤ D0 = %1 时 H = (D − D1) / (D0 − D1)，"
                         "更远处 H = 1：H = %3",
                         "trapezoid high-pass: H = 0 where D < D1 = %2, (D − D1) / (D0 − D1) where D1 "
                         "≤ D ≤ D0 = %1, 1 beyond: H = %3",
                         {{"D0", d0}, {"D1", d1}, {"H", h}}));
        break;
    }
    return h;
}

// The formula line shown above the filter's steps. Both texts say each part is truncated
// separately toward zero.
BilingualText FilterFormula()
{
    return {"F'(u, v) = trunc(H(D) × F(u, v))，实部与虚部各自向零取整为 32 位整数；显示 F' 的逆 FFT",
            "F'(u, v) = trunc(H(D) × F(u, v)), each part truncated toward zero to a 32-bit integer; shows the "
            "inverse FFT of F'"};
}

BilingualText MaskName(PseudoColourMask mask)
{
    switch (mask) {
    case PseudoColourMask::LowPass: return {"低通", "low-pass"};
    case PseudoColourMask::BandPass: return {"带通", "band-pass"};
    case PseudoColourMask::HighPass: return {"高通", "high-pass"};
    }
    // An enum value outside the three cases gets empty text.
    return {};
}

// What the mask does to a part in the zone: its formula, and whether it keeps
// the part exact.
BilingualText MaskRule(PseudoColourMask mask, int zone)
{
    // Zone 0 is near, 1 is middle and 2 is far, matching the zone names that
    // ExplainFrequencyPseudoColour gives. Only the rule's wording is returned here; the factor
    // itself comes from PseudoColourFactor.
    switch (mask) {
    case PseudoColourMask::LowPass:
        return zone == 0   ? BilingualText{"原样保留", "kept as it is"}
               : zone == 1 ? BilingualText{"(1 − (D − M × 0.25) × 2 / M) × 分量，向零取整",
                                           "(1 − (D − M × 0.25) × 2 / M) × part, truncated toward zero"}
                           : BilingualText{"0", "0"};
    case PseudoColourMask::BandPass:
        return zone == 0 ? BilingualText{"分量 × D × 3 / M，向零取整", "part × D × 3 / M, truncated toward zero"}
               : zone == 1
                   ? BilingualText{"分量 × 3 × 0.25，向零取整", "part × 3 × 0.25, truncated toward zero"}
                   : BilingualText{"(M − D) × 分量 × 3 / M，向零取整", "(M − D) × part × 3 / M, truncated toward zero"};
    case PseudoColourMask::HighPass:
        return zone == 0 ? BilingualText{"0", "0"}
               : zone == 1 ? BilingualText{"D / M × 分量 × 2，向零取整", "D / M × part × 2, truncated toward zero"}
                           : BilingualText{"原样保留", "kept as it is"};
    }
    return {};
}

} // namespace

void SayInputsGone(Explanation& out, const BilingualText& what)
{
    // Clearing inputsKept lets a view tell that the steps stop short. The note carries no numbers,
    // and the caller then ends in the stored entry.
    out.inputsKept = false;
    out.steps.push_back(
        MakeStep(Cat(what.zh, "已不再保留（撤销历史已放弃那一状态），无法给出中间的数值；下面是保存的值"),
                 Cat(what.en, " is no longer kept (the undo history has let that state go), so the "
                              "numbers on the way cannot be shown; the stored value follows"),
                 {}));
}

void ExplainFrequencyFilter(Explanation& out, const FrequencyFilterParams& params, const TransformBlock& block,
                            const std::optional<Complex>& before, Complex stored)
{
    out.formula = FilterFormula();
    // D and H depend only on the parameters and the block, so they are shown even when the entry
    // before the command is gone.
    const double d = DistanceStep(out, block, params.distance);
    const double h = FactorStep(out, params, d);
    if (!before) {
        SayInputsGone(out, {"滤波之前的频谱", "the spectrum before the filter"});
        EndWithStoredEntry(out, stored.re, stored.im);
        return;
    }
    BeforeStep(out, *before);
    // Each part is scaled by H and truncated toward zero on its own. With H ≈ 0.941 and re = −17
    // the product is about −15.997, which becomes −15, not −16.
    const double re = TruncateToInt32(h * before->re);
    const double im = TruncateToInt32(h * before->im);
    out.steps.push_back(MakeStep("实部：H × %1 = %2，向零取整为 %3",
                                 "real part: H × %1 = %2, truncated toward zero: %3",
                                 {{"re", before->re}, {"H × re", h * before->re}, {"re'", re}}));
    out.steps.push_back(MakeStep("虚部：H × %1 = %2，向零取整为 %3",
                                 "imaginary part: H × %1 = %2, truncated toward zero: %3",
                                 {{"im", before->im}, {"H × im", h * before->im}, {"im'", im}}));
    EndWithStoredEntry(out, re, im);
}

void ExplainFrequencyPseudoColour(Explanation& out, const FrequencyPseudoColourParams& params,
                                  const TransformBlock& block, const std::optional<Complex>& before, Complex stored)
{
    // out.channel (0 red, 1 green, 2 blue) picks this channel's mask. Each channel can carry a
    // different mask over the same zones.
    const PseudoColourMask mask = params.masks[static_cast<std::size_t>(out.channel)];
    const BilingualText name = MaskName(mask);
    out.formula = {"每个通道的频谱乘以它自己的掩模（红、绿、蓝各为低通、带通或高通），按 D 分三区；显示逆 FFT",
                   "each channel's spectrum under its own mask (low-, band- or high-pass for red, green, blue) over "
                   "three zones of D; shows the inverse FFT"};
    // The zones depend only on w, h and the distance rule. They give M, the near limit M/4 and the
    // far limit 3M/4 that the step below shows.
    const PseudoColourZones zones(block.w, block.h, params.distance);
    // M is half the diagonal when distances are centred, and the full diagonal from corner (0, 0)
    // otherwise. For an 8 x 8 centred block M = √128 / 2 ≈ 5.657, so near is D < 1.414 and the
    // middle runs to 4.243.
    if (params.distance == FilterDistance::Centred)
        out.steps.push_back(MakeStep("M = √(w² + h²) / 2 = %1：近区 D < M/4 = %2，中区 D ≤ 3M/4 = %3，其外为远区",
                                     "M = √(w² + h²) / 2 = %1: near D < M/4 = %2, middle D ≤ 3M/4 = %3, far beyond",
                                     {{"M", zones.m}, {"M/4", zones.nearLimit}, {"3M/4", zones.farLimit}}));
    else
        out.steps.push_back(MakeStep("M = √(w² + h²) = %1：近区 D < M/4 = %2，中区 D ≤ 3M/4 = %3，其外为远区",
                                     "M = √(w² + h²) = %1: near D < M/4 = %2, middle D ≤ 3M/4 = %3, far beyond",
                                     {{"M", zones.m}, {"M/4", zones.nearLimit}, {"3M/4", zones.farLimit}}));
    const double d = DistanceStep(out, block, params.distance);
    // ZoneOf places D in zone 0, 1 or 2, and that index picks both the zone's name and the mask's
    // rule.
    const int zone = zones.ZoneOf(d);
    const BilingualText zoneName = zone == 0   ? BilingualText{"近区", "near zone"}
                                   : zone == 1 ? BilingualText{"中区", "middle zone"}
                                               : BilingualText{"远区", "far zone"};
    const BilingualText rule = MaskRule(mask, zone);
    // The factor shown is the mask's value for a part of 1. It can be stated without the entry, so
    // this step comes before the check for `before`.
    out.steps.push_back(MakeStep(Cat(ChannelName(out.channel).zh, "色用", name.zh, "掩模，", zoneName.zh, "：", rule.zh,
                                     "（分量为 1 时的系数 %1）"),
                                 Cat("the ", ChannelName(out.channel).en, " channel's mask is ", name.en, "; in the ",
                                     zoneName.en, ": ", rule.en, " (the factor of a part of 1: %1)"),
                                 {{"factor", PseudoColourFactor(mask, d, zones)}}));
    if (!before) {
        SayInputsGone(out, {"这一命令之前的频谱", "the spectrum before the command"});
        EndWithStoredEntry(out, stored.re, stored.im);
        return;
    }
    BeforeStep(out, *before);
    // Each part goes through PseudoColourMaskedPart on its own, with the same D and zones, so the
    // truncation in the rules applies to the real and imaginary parts separately.
    const double re = PseudoColourMaskedPart(mask, before->re, d, zones);
    const double im = PseudoColourMaskedPart(mask, before->im, d, zones);
    out.steps.push_back(MakeStep("实部 %1 → %2，虚部 %3 → %4", "real part %1 → %2, imaginary part %3 → %4",
                                 {{"re", before->re}, {"re'", re}, {"im", before->im}, {"im'", im}}));
    EndWithStoredEntry(out, re, im);
}

void ExplainFrequencyMask(Explanation& out, const FrequencyMaskParams& params, const TransformBlock& block,
                          const std::optional<Complex>& before, Complex stored)
{
    out.formula = {"F'(u, v) = M(u, v) × F(u, v)，实部与虚部各乘以 M（双精度，不取整）；显示 F' 的逆 FFT",
                   "F'(u, v) = M(u, v) × F(u, v), each part times M (in double precision, not truncated); shows "
                   "the inverse FFT of F'"};
    // The mask's shapes are placed on the centred spectrum, so the entry is first moved to its
    // centred position (u, v). All coverage below is measured there.
    const MaskPoint p = CentredEntry(out.x, out.y, block.w, block.h);
    out.steps.push_back(
        MakeStep(Cat("频谱项 ", PointText(out.x, out.y), " 在中心化的频谱中位于 (u, v) = (%1, %2)"),
                 Cat("entry ", PointText(out.x, out.y), " lies at (u, v) = (%1, %2) of the centred spectrum"),
                 {{"u", static_cast<double>(p.u)}, {"v", static_cast<double>(p.v)}}));
    // With symmetry on, MaskShapeCoverage is told so and counts the larger of the two coverages.
    // The partner is shown so the reader sees the second point a shape may cover.
    if (params.Symmetric()) {
        const MaskPoint partner = ConjugatePartner(p, block.w, block.h);
        out.steps.push_back(MakeStep("对称：每个形状也覆盖共轭对称项 (%1, %2)，取两者中较大的覆盖度 c",
                                     "symmetric: each shape also covers the conjugate partner (%1, %2), the larger "
                                     "coverage c of the two counts",
                                     {{"u'", static_cast<double>(partner.u)}, {"v'", static_cast<double>(partner.v)}}));
    }
    const bool anyKeep = std::any_of(params.shapes.begin(), params.shapes.end(),
                                     [](const MaskShape& shape) { return shape.action == MaskAction::Keep; });
    // With at least one keep shape, only what a keep covers passes: M starts at 0 and can only
    // rise through the keeps. Otherwise everything passes at first and M starts at 1.
    double m = anyKeep ? 0.0 : 1.0;
    out.steps.push_back(anyKeep ? MakeStep("有保留形状：M 从 0 开始，取保留形状中最大的 c",
                                           "there are keep shapes: M starts at 0 and takes the largest c of the keeps",
                                           {{"M", m}})
                                : MakeStep("没有保留形状：M 从 1 开始", "no keep shape: M starts at 1", {{"M", m}}));
    // The soft value is the Butterworth order of the shape edges, turned into text once for the
    // closing step. Zero means hard edges.
    const std::string edge = std::to_string(params.soft);
    // The keeps first, then each remove in order, as the mask is made.
    for (const MaskAction action : {MaskAction::Keep, MaskAction::Remove}) {
        for (std::size_t i = 0; i < params.shapes.size(); ++i) {
            const MaskShape& shape = params.shapes[i];
            if (shape.action != action)
                continue;
            const double c = MaskShapeCoverage(shape, p, block.w, block.h, params.soft, params.Symmetric());
            // A zero coverage changes nothing, since max(M, 0) = M when M ≥ 0 and M × (1 − 0) = M.
            // Skipping it only drops a step that would show no change.
            if (c == 0.0)
                continue;
            // The shape's number is its place in the whole list, counted from 1, not its place
            // among the keeps or among the removes.
            const std::string number = std::to_string(i + 1);
            const std::string text = MaskShapeText(shape);
            if (action == MaskAction::Keep) {
                m = std::max(m, c);
                out.steps.push_back(
                    MakeStep(Cat("第 ", number, " 个形状 ", text, " 覆盖此项：c = %1，M = max(M, c) = %2"),
                             Cat("shape ", number, " ", text, " covers the entry: c = %1, M = max(M, c) = %2"),
                             {{"c", c}, {"M", m}}));
            } else {
                m *= 1.0 - c;
                out.steps.push_back(
                    MakeStep(Cat("第 ", number, " 个形状 ", text, " 覆盖此项：c = %1，M = M × (1 − c) = %2"),
                             Cat("shape ", number, " ", text, " covers the entry: c = %1, M = M × (1 − c) = %2"),
                             {{"c", c}, {"M", m}}));
            }
        }
    }
    out.steps.push_back(MakeStep(params.soft > 0 ? Cat("边缘：巴特沃斯 ", edge, " 阶；掩模值 M = %1")
                                                 : Cat("边缘：硬（0/1）；掩模值 M = %1"),
                                 params.soft > 0 ? Cat("edge: Butterworth of order ", edge, "; the mask value M = %1")
                                                 : Cat("edge: hard (0/1); the mask value M = %1"),
                                 {{"M", m}}));
    if (!before) {
        SayInputsGone(out, {"这一命令之前的频谱", "the spectrum before the command"});
        EndWithStoredEntry(out, stored.re, stored.im);
        return;
    }
    BeforeStep(out, *before);
    // A mask value of exactly 0 writes plain 0 rather than the product, so a negative part does
    // not come out as −0.
    const double re = m == 0.0 ? 0.0 : m * before->re;
    const double im = m == 0.0 ? 0.0 : m * before->im;
    out.steps.push_back(MakeStep("实部 M × %1 = %2，虚部 M × %3 = %4",
                                 "real part M × %1 = %2, imaginary part M × %3 = %4",
                                 {{"re", before->re}, {"re'", re}, {"im", before->im}, {"im'", im}}));
    EndWithStoredEntry(out, re, im);
}
