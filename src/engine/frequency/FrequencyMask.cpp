/*
 * Reads a text list of spectrum mask shapes, writes shapes back as the same text, and turns them
 * into a mask factor for each entry of the transform block. Shapes use centred coordinates: a side
 * of n entries runs from -(n/2) to n - n/2 - 1, and CentredEntry and KeptEntry convert between
 * these and stored indices. MaskValue gives the factor at one entry. MaskBuilder fills the whole
 * block by the same rule, one row and its partner row at a time. MaskFor keeps the filled mask in
 * the store's scratch, keyed by the shapes' text, softness, symmetry and block size. FrequencyMask
 * multiplies the kept spectrum in place, and the inverse variants mask each line just before
 * Ifft2D reads it.
 */
#include "engine/frequency/FrequencyMask.h"

#include "engine/core/Parallel.h"
#include "engine/core/PictureStore.h"
#include "engine/core/TransformBlock.h"
#include "engine/core/VectorClones.h"
#include "engine/transforms/Transforms2D.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// ---- the text ---------------------------------------------------------------

constexpr std::string_view ActionWords[] = {"remove", "keep"};
// The order of these words and of ActionWords matches MaskShapeKind and MaskAction, because a
// found word's index is cast to the enum while parsing, and the enum indexes back into the words
// in MaskShapeText.
constexpr std::string_view KindWords[] = {"circle", "ring", "rectangle", "brush"};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Runs of blanks produce no empty words: "  keep  circle " gives "keep" and "circle". The words
// are views into `text`, so `text` must outlive them.
std::vector<std::string_view> Words(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        const std::size_t start = i;
        while (i < text.size() && !IsBlank(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// "3 , -4" is read as "3,-4": blanks beside a comma join the point's numbers.
std::string JoinedAtCommas(std::string_view text)
{
    // A blank run is dropped when the next non-blank is a comma or the last kept character is a
    // comma, so "1 , 2 3" becomes "1,2 3"; other blanks are copied unchanged.
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsBlank(text[i])) {
            std::size_t next = i;
            while (next < text.size() && IsBlank(text[next]))
                ++next;
            const bool besideComma =
                (next < text.size() && text[next] == ',') || (!joined.empty() && joined.back() == ',');
            if (besideComma) {
                // Set one short of `next` so that the loop's ++i lands on the first non-blank.
                i = next - 1;
                continue;
            }
        }
        joined += text[i];
    }
    return joined;
}

// The word in double quotes, as the messages show it (appended piece by
// piece: GCC 12 warns wrongly about a chain of + here).
std::string Quoted(std::string_view word)
{
    std::string quoted;
    quoted.reserve(word.size() + 2);
    quoted += '"';
    quoted.append(word);
    quoted += '"';
    return quoted;
}

struct ParseFailure {
    std::string word;
    BilingualText reason;
};

// A decimal integer within the coordinates' limits.
std::optional<int> Integer(std::string_view word, bool allowNegative, ParseFailure& failure)
{
    const std::string quoted = Quoted(word);
    std::size_t i = 0;
    bool negative = false;
    // A lone sign, or an empty word, leaves nothing to read and fails as not an integer.
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        i = 1;
    }
    if (i == word.size()) {
        failure = {std::string(word),
                   {WithArguments("%1 不是整数", {quoted}), WithArguments("%1 is not an integer", {quoted})}};
        return std::nullopt;
    }
    long long value = 0;
    for (; i < word.size(); ++i) {
        if (word[i] < '0' || word[i] > '9') {
            failure = {std::string(word),
                       {WithArguments("%1 不是整数", {quoted}), WithArguments("%1 is not an integer", {quoted})}};
            return std::nullopt;
        }
        // Capping at the limit plus one while reading stops a long run of digits from overflowing
        // long long; any capped value then fails the range check below.
        value = std::min<long long>(value * 10 + (word[i] - '0'), MaskCoordinateLimit + 1LL);
    }
    if (negative)
        value = -value;
    const std::string limit = std::to_string(MaskCoordinateLimit);
    // The sign is checked before the range, so "-99999" given as a radius is reported as negative.
    // "-0" reads as 0 and is accepted.
    if (!allowNegative && value < 0) {
        failure = {std::string(word),
                   {WithArguments("半径 %1 不能为负", {quoted}), WithArguments("the radius %1 is negative", {quoted})}};
        return std::nullopt;
    }
    if (value > MaskCoordinateLimit || value < -MaskCoordinateLimit) {
        failure = {std::string(word),
                   {WithArguments("%1 超出 -%2..%2 的范围", {quoted, limit}),
                    WithArguments("%1 lies beyond -%2..%2", {quoted, limit})}};
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<MaskPoint> Point(std::string_view word, ParseFailure& failure)
{
    const std::size_t comma = word.find(',');
    // Exactly one comma is needed, so both "34" and "3,4,5" fail.
    if (comma == std::string_view::npos || word.find(',', comma + 1) != std::string_view::npos) {
        const std::string quoted = Quoted(word);
        failure = {std::string(word),
                   {WithArguments("%1 不是 U,V 形式的点", {quoted}), WithArguments("%1 is not a point U,V", {quoted})}};
        return std::nullopt;
    }
    // On failure the reported word is only the bad half, so for "3,x" it is "x"; an empty half
    // such as the one in "3," fails as not an integer.
    const std::optional<int> u = Integer(word.substr(0, comma), true, failure);
    if (!u)
        return std::nullopt;
    const std::optional<int> v = Integer(word.substr(comma + 1), true, failure);
    if (!v)
        return std::nullopt;
    return MaskPoint{*u, *v};
}

// One shape's words, after its action and kind.
std::optional<MaskShape> ShapeFrom(const std::vector<std::string_view>& words, ParseFailure& failure)
{
    MaskShape shape;
    // The caller passes only non-empty word lists, so words[0] exists.
    const auto action = std::find(std::begin(ActionWords), std::end(ActionWords), words[0]);
    if (action == std::end(ActionWords)) {
        const std::string quoted = Quoted(words[0]);
        failure = {
            std::string(words[0]),
            {WithArguments("%1 应为 remove 或 keep", {quoted}), WithArguments("%1 is not remove or keep", {quoted})}};
        return std::nullopt;
    }
    shape.action = static_cast<MaskAction>(action - std::begin(ActionWords));
    // A missing kind has no word to point at, so the failure word is left empty.
    if (words.size() < 2) {
        failure = {{},
                   {"缺少形状（circle、ring、rectangle 或 brush）",
                    "the shape is missing (circle, ring, rectangle or brush)"}};
        return std::nullopt;
    }
    const auto kind = std::find(std::begin(KindWords), std::end(KindWords), words[1]);
    if (kind == std::end(KindWords)) {
        const std::string quoted = Quoted(words[1]);
        failure = {std::string(words[1]),
                   {WithArguments("%1 不是 circle、ring、rectangle 或 brush", {quoted}),
                    WithArguments("%1 is not circle, ring, rectangle or brush", {quoted})}};
        return std::nullopt;
    }
    shape.kind = static_cast<MaskShapeKind>(kind - std::begin(KindWords));
    const std::vector<std::string_view> fields(words.begin() + 2, words.end());

    // What each kind takes, for the messages: "U,V R" and so on.
    std::string_view form;
    std::size_t expected = 0;
    switch (shape.kind) {
    case MaskShapeKind::Circle:
        form = "U,V R";
        expected = 2;
        break;
    case MaskShapeKind::Ring:
        form = "U,V INNER OUTER";
        expected = 3;
        break;
    case MaskShapeKind::Rectangle:
        form = "U1,V1 U2,V2";
        expected = 2;
        break;
    case MaskShapeKind::Brush:
        form = "R U1,V1 U2,V2 ...";
        expected = 2;
        break;
    }
    const std::string kindWord(KindWords[static_cast<int>(shape.kind)]);
    const bool brush = shape.kind == MaskShapeKind::Brush;
    // A brush takes a radius and at least one point, up to MaxBrushPoints; the other kinds take
    // exactly their count. When there are too many, the failure word is the first extra field.
    if (fields.size() < expected || (!brush && fields.size() > expected)) {
        const bool few = fields.size() < expected;
        failure = {
            few ? std::string() : std::string(fields[expected]),
            {WithArguments(few ? "%1 的数值不够（应为 %1 %2）" : "%1 的数值过多（应为 %1 %2）", {kindWord, form}),
             WithArguments(few ? "too few numbers for a %1 (%1 %2)" : "too many numbers for a %1 (%1 %2)",
                           {kindWord, form})}};
        return std::nullopt;
    }
    // The first field is the radius, so the remaining fields are the points; there are at least
    // two fields here, so the subtraction cannot wrap.
    if (brush && fields.size() - 1 > static_cast<std::size_t>(MaxBrushPoints)) {
        const std::string most = std::to_string(MaxBrushPoints);
        failure = {
            {},
            {WithArguments("画笔的点多于 %1 个", {most}), WithArguments("a brush has more than %1 points", {most})}};
        return std::nullopt;
    }
    shape.points.clear();
    // Both helpers record the failure and return false, so each && chain below stops at the first
    // bad field.
    auto point = [&](std::string_view word) {
        const std::optional<MaskPoint> p = Point(word, failure);
        if (p)
            shape.points.push_back(*p);
        return p.has_value();
    };
    auto radius = [&](std::string_view word, int& field) {
        const std::optional<int> r = Integer(word, false, failure);
        if (r)
            field = *r;
        return r.has_value();
    };
    switch (shape.kind) {
    case MaskShapeKind::Circle:
        if (!point(fields[0]) || !radius(fields[1], shape.radius))
            return std::nullopt;
        break;
    case MaskShapeKind::Ring:
        // Reads the inner radius, then the outer radius, which is stored in `radius`. Equal radii
        // are accepted.
        if (!point(fields[0]) || !radius(fields[1], shape.innerRadius) || !radius(fields[2], shape.radius))
            return std::nullopt;
        // For example, "keep ring 0,0 5 3" fails here, with "5" as the failure word.
        if (shape.innerRadius > shape.radius) {
            const std::string inner = std::to_string(shape.innerRadius);
            const std::string outer = std::to_string(shape.radius);
            failure = {std::string(fields[1]),
                       {WithArguments("内半径 %1 大于外半径 %2", {inner, outer}),
                        WithArguments("the inner radius %1 is larger than the outer radius %2", {inner, outer})}};
            return std::nullopt;
        }
        break;
    case MaskShapeKind::Rectangle:
        if (!point(fields[0]) || !point(fields[1]))
            return std::nullopt;
        break;
    case MaskShapeKind::Brush:
        if (!radius(fields[0], shape.radius))
            return std::nullopt;
        for (std::size_t i = 1; i < fields.size(); ++i)
            if (!point(fields[i]))
                return std::nullopt;
        break;
    }
    return shape;
}

// Pieces appended one by one (GCC 12 warns wrongly about chains of + on
// strings at -O3).
void Append(std::string& text, std::initializer_list<std::string_view> pieces)
{
    for (std::string_view piece : pieces)
        text.append(piece);
}

// Writes " u,v" with a leading space, the same point form Point reads.
void AppendPoint(std::string& text, MaskPoint p) { Append(text, {" ", std::to_string(p.u), ",", std::to_string(p.v)}); }

// ---- the coverage --------------------------------------------------------------

// x / y with 0 / 0 taken as 0 (x / 0 for x > 0 is IEEE's infinity).
double Ratio(double x, double y) { return y == 0.0 && x == 0.0 ? 0.0 : x / y; }

// 1 / (1 + t^n), the power by repeated squaring, so every platform gives
// the same bits (a library pow need not).
double Butterworth(double t, int n)
{
    // Here t is a squared ratio, so t^n is (d / r)^(2n). At t = 1 the result is always 0.5, and t
    // = 4 with n = 2 gives 1 / 17. If n is 0 or less the loop does nothing and the result is 0.5.
    // An infinite t with n > 0 gives 0.
    double power = 1.0;
    double base = t;
    for (int e = n; e > 0; e >>= 1) {
        if (e & 1)
            power *= base;
        base *= base;
    }
    return 1.0 / (1.0 + power);
}

double Squared(double x) { return x * x; }

// The squared distance from q to the segment a..b.
double SquaredSegmentDistance(MaskPoint q, MaskPoint a, MaskPoint b)
{
    // Differences and products are formed in long long so that int coordinates cannot overflow
    // them.
    const long long dx = static_cast<long long>(b.u) - a.u;
    const long long dy = static_cast<long long>(b.v) - a.v;
    const long long qx = static_cast<long long>(q.u) - a.u;
    const long long qy = static_cast<long long>(q.v) - a.v;
    const long long length = dx * dx + dy * dy;
    const long long along = qx * dx + qy * dy;
    // A zero-length segment, or a q lying before a, measures to a; a q lying past b measures to b.
    // Otherwise the squared cross product over the squared length gives the perpendicular
    // distance. For a = (0,0), b = (4,0) and q = (2,3): along = 8 is less than 16, across = -12,
    // and 144 / 16 = 9.
    if (length == 0 || along <= 0)
        return static_cast<double>(qx * qx + qy * qy);
    if (along >= length) {
        const long long ex = static_cast<long long>(q.u) - b.u;
        const long long ey = static_cast<long long>(q.v) - b.v;
        return static_cast<double>(ex * ex + ey * ey);
    }
    const long long across = qx * dy - qy * dx;
    return Squared(static_cast<double>(across)) / static_cast<double>(length);
}

double SquaredStrokeDistance(const MaskShape& shape, MaskPoint q)
{
    // A brush of one point is a dot, measured as the segment from that point to itself; the parser
    // always gives at least one point.
    if (shape.points.size() == 1)
        return SquaredSegmentDistance(q, shape.points[0], shape.points[0]);
    double nearest = SquaredSegmentDistance(q, shape.points[0], shape.points[1]);
    for (std::size_t i = 2; i < shape.points.size(); ++i)
        nearest = std::min(nearest, SquaredSegmentDistance(q, shape.points[i - 1], shape.points[i]));
    return nearest;
}

double SquaredDistance(MaskPoint a, MaskPoint b)
{
    // Works in double so that the squares of int differences cannot overflow.
    return Squared(static_cast<double>(a.u) - b.u) + Squared(static_cast<double>(a.v) - b.v);
}

// The box of centred entries a shape can cover drawn hard.
struct EntryBox {
    // All four bounds are inclusive.
    int u0, u1, v0, v1;
    bool Holds(int u, int v) const { return u >= u0 && u <= u1 && v >= v0 && v <= v1; }
};

// The bounding box of the points, grown by the radius; for a ring this is the outer radius. A
// rectangle's two corners already bound it. A circle at 3,-2 with radius 5 gives u -2..8 and v
// -7..3. Soft edges reach past this box.
EntryBox HardBox(const MaskShape& shape)
{
    EntryBox box{shape.points[0].u, shape.points[0].u, shape.points[0].v, shape.points[0].v};
    for (MaskPoint p : shape.points) {
        box.u0 = std::min(box.u0, p.u);
        box.u1 = std::max(box.u1, p.u);
        box.v0 = std::min(box.v0, p.v);
        box.v1 = std::max(box.v1, p.v);
    }
    const int r = shape.kind == MaskShapeKind::Rectangle ? 0 : shape.radius;
    return {box.u0 - r, box.u1 + r, box.v0 - r, box.v1 + r};
}

// The lowest and highest centred coordinate of a side of n entries.
int LowestCentred(int n) { return -(n / 2); }
// Together with LowestCentred: n = 8 gives -4..3 and n = 7 gives -3..3.
int HighestCentred(int n) { return n - n / 2 - 1; }
// Negation wrapped back into the centred range: for n = 8, c = 3 gives -3, and c = -4 gives 4,
// which wraps to -4, so -4 is its own partner.
int PartnerCoordinate(int c, int n)
{
    const int partner = -c;
    return partner > HighestCentred(n) ? partner - n : partner;
}

} // namespace

std::string MaskShapesError::Text(TextLanguage language) const
{
    // Shape number 0 marks an error that belongs to no single shape, such as too many shapes, so
    // no shape prefix is added.
    if (shape == 0)
        return reason.In(language);
    return Worded(language, "第 %1 个形状：%2", "shape %1: %2", {std::to_string(shape), reason.In(language)});
}

MaskShapesParse ParseMaskShapes(std::string_view text)
{
    MaskShapesParse parse;
    // The words are views into `joined`, which lives until the function returns.
    const std::string joined = JoinedAtCommas(text);
    std::string_view rest = joined;
    int number = 0;
    while (true) {
        const std::size_t end = rest.find(';');
        // Empty pieces, as in "a;;b" or a trailing ";", are skipped and do not count toward the
        // numbering or the limit.
        const std::vector<std::string_view> words = Words(rest.substr(0, end));
        if (!words.empty()) {
            ++number;
            // The limit is checked when the first shape past MaxMaskShapes is met, before that
            // shape is parsed.
            if (number > MaxMaskShapes) {
                const std::string most = std::to_string(MaxMaskShapes);
                parse.error = MaskShapesError{
                    0, {}, {WithArguments("形状多于 %1 个", {most}), WithArguments("more than %1 shapes", {most})}};
                // Every failure clears the shapes, so a failed parse returns no partial list.
                parse.shapes.clear();
                return parse;
            }
            ParseFailure failure;
            std::optional<MaskShape> shape = ShapeFrom(words, failure);
            if (!shape) {
                parse.error = MaskShapesError{number, std::move(failure.word), std::move(failure.reason)};
                parse.shapes.clear();
                return parse;
            }
            parse.shapes.push_back(std::move(*shape));
        }
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return parse;
}

// Gives the form ParseMaskShapes reads back: a keep circle at 3,-4 with radius 5 reads "keep
// circle 3,-4 5". at() throws if a required point is missing.
std::string MaskShapeText(const MaskShape& shape)
{
    std::string text;
    Append(text, {ActionWords[static_cast<int>(shape.action)], " ", KindWords[static_cast<int>(shape.kind)]});
    switch (shape.kind) {
    case MaskShapeKind::Circle:
        AppendPoint(text, shape.points.at(0));
        Append(text, {" ", std::to_string(shape.radius)});
        break;
    case MaskShapeKind::Ring:
        AppendPoint(text, shape.points.at(0));
        Append(text, {" ", std::to_string(shape.innerRadius), " ", std::to_string(shape.radius)});
        break;
    case MaskShapeKind::Rectangle:
        AppendPoint(text, shape.points.at(0));
        AppendPoint(text, shape.points.at(1));
        break;
    case MaskShapeKind::Brush:
        Append(text, {" ", std::to_string(shape.radius)});
        for (MaskPoint p : shape.points)
            AppendPoint(text, p);
        break;
    }
    return text;
}

// Shapes are joined by "; ", and an empty list gives empty text. Differently spaced input gives
// the same text, which MaskFor relies on for its key.
std::string MaskShapesText(const std::vector<MaskShape>& shapes)
{
    std::string text;
    for (const MaskShape& shape : shapes) {
        if (!text.empty())
            text += "; ";
        text += MaskShapeText(shape);
    }
    return text;
}

// Stored index to centred coordinate: for w = 8, u = 5 becomes -3 and u = 3 stays 3. KeptEntry
// reverses this for coordinates in the centred range.
MaskPoint CentredEntry(int u, int v, int w, int h)
{
    return {u > HighestCentred(w) ? u - w : u, v > HighestCentred(h) ? v - h : v};
}

MaskPoint KeptEntry(MaskPoint centred, int w, int h)
{
    return {centred.u < 0 ? centred.u + w : centred.u, centred.v < 0 ? centred.v + h : centred.v};
}

// The entry at (-u, -v), wrapped into the block; in the DFT of a real input it holds the complex
// conjugate of the entry at p.
MaskPoint ConjugatePartner(MaskPoint p, int w, int h) { return {PartnerCoordinate(p.u, w), PartnerCoordinate(p.v, h)}; }

double MaskCoverage(const MaskShape& shape, MaskPoint p, int soft)
{
    // A soft value of 0 or less gives hard edges with coverage 0 or 1; a positive soft value is
    // the Butterworth order. With radius 0, Ratio gives 0 at the centre, so coverage there is 1,
    // and an infinite ratio elsewhere, so coverage is 0.
    const bool hard = soft <= 0;
    switch (shape.kind) {
    case MaskShapeKind::Circle: {
        const double d2 = SquaredDistance(p, shape.points[0]);
        const double r2 = Squared(shape.radius);
        return hard ? (d2 <= r2 ? 1.0 : 0.0) : Butterworth(Ratio(d2, r2), soft);
    }
    case MaskShapeKind::Ring: {
        const double d2 = SquaredDistance(p, shape.points[0]);
        const double inner2 = Squared(shape.innerRadius);
        const double outer2 = Squared(shape.radius);
        if (hard)
            return d2 >= inner2 && d2 <= outer2 ? 1.0 : 0.0;
        // The outer term falls off past the outer radius and the inner term rises past the inner
        // one. With inner radius 0 the inner term is 1 everywhere, the centre included, since 0 /
        // 0 counts as 0.
        return Butterworth(Ratio(d2, outer2), soft) * Butterworth(Ratio(inner2, d2), soft);
    }
    case MaskShapeKind::Rectangle: {
        // Twice the offsets and the half sides, so a centre between entries
        // stays an integer.
        const MaskPoint a = shape.points[0];
        const MaskPoint b = shape.points[1];
        // For a = (0,0), b = (3,1) and p = (3,1): du = 6 - 3 = 3 and su = 3, so p lies on the edge
        // and is covered. The order of the two corners makes no difference.
        const double du = 2.0 * p.u - (static_cast<double>(a.u) + b.u);
        const double dv = 2.0 * p.v - (static_cast<double>(a.v) + b.v);
        const double su = std::abs(static_cast<double>(b.u) - a.u);
        const double sv = std::abs(static_cast<double>(b.v) - a.v);
        if (hard)
            return std::abs(du) <= su && std::abs(dv) <= sv ? 1.0 : 0.0;
        return Butterworth(Ratio(du * du, su * su), soft) * Butterworth(Ratio(dv * dv, sv * sv), soft);
    }
    case MaskShapeKind::Brush: {
        const double d2 = SquaredStrokeDistance(shape, p);
        const double r2 = Squared(shape.radius);
        return hard ? (d2 <= r2 ? 1.0 : 0.0) : Butterworth(Ratio(d2, r2), soft);
    }
    }
    return 0.0;
}

// With symmetry, the coverage is the larger of the coverage at p and at its partner, so the mask
// takes the same value at both entries of a conjugate pair.
double MaskShapeCoverage(const MaskShape& shape, MaskPoint p, int w, int h, int soft, bool symmetric)
{
    const double c = MaskCoverage(shape, p, soft);
    if (!symmetric)
        return c;
    return std::max(c, MaskCoverage(shape, ConjugatePartner(p, w, h), soft));
}

// Judged by the hard outline only, over the box clipped to the block's centred range; an empty
// clip gives false.
bool ShapeMeetsBlock(const MaskShape& shape, int w, int h)
{
    const EntryBox box = HardBox(shape);
    const int u0 = std::max(box.u0, LowestCentred(w));
    const int u1 = std::min(box.u1, HighestCentred(w));
    const int v0 = std::max(box.v0, LowestCentred(h));
    const int v1 = std::min(box.v1, HighestCentred(h));
    for (int u = u0; u <= u1; ++u)
        for (int v = v0; v <= v1; ++v)
            if (MaskCoverage(shape, {u, v}, 0) > 0.0)
                return true;
    return false;
}

// The index is 1-based like the shape numbers in ParseMaskShapes, and 0 means every shape meets
// the block.
int FirstShapeOutsideBlock(const std::vector<MaskShape>& shapes, int w, int h)
{
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (!ShapeMeetsBlock(shapes[i], w, h))
            return static_cast<int>(i) + 1;
    return 0;
}

double MaskValue(const FrequencyMaskParams& params, MaskPoint p, int w, int h)
{
    const bool anyKeep = std::any_of(params.shapes.begin(), params.shapes.end(),
                                     [](const MaskShape& shape) { return shape.action == MaskAction::Keep; });
    double m = anyKeep ? 0.0 : 1.0;
    for (const MaskShape& shape : params.shapes)
        if (shape.action == MaskAction::Keep)
            m = std::max(m, MaskShapeCoverage(shape, p, w, h, params.soft, params.Symmetric()));
    for (const MaskShape& shape : params.shapes)
        if (shape.action == MaskAction::Remove)
            m *= 1.0 - MaskShapeCoverage(shape, p, w, h, params.soft, params.Symmetric());
    return m;
}

namespace {

// The mask over the block, a pair of centred rows (u and its partner) at a
// time, so that each shape's coverage of a row is worked out once for the
// row itself and once as the partner of the other. A hard shape is worked
// out only over the rows and columns of its box.
class MaskBuilder {
public:
    // boxes_ is indexed like params.shapes. params_ is held by reference, so the parameters must
    // outlive the builder.
    MaskBuilder(const FrequencyMaskParams& params, int w, int h) : params_(params), w_(w), h_(h)
    {
        for (const MaskShape& shape : params.shapes)
            boxes_.push_back(HardBox(shape));
        anyKeep_ = std::any_of(params.shapes.begin(), params.shapes.end(),
                               [](const MaskShape& shape) { return shape.action == MaskAction::Keep; });
    }

    void Fill(std::vector<double>& mask) const
    {
        // The mask is indexed by stored coordinates, at u * h + v, like the spectrum it scales.
        mask.resize(static_cast<std::size_t>(w_) * h_);
        // Rows -w/2 .. 0 with their partners cover every row once.
        const int first = LowestCentred(w_);
        // For w = 8 the rows are -4..0: -3, -2 and -1 pair with 3, 2 and 1, while -4 and 0 are
        // their own partners, which covers all 8 rows once.
        const int pairs = 1 - first;
        ForEachRange(
            pairs,
            [&](int begin, int end) {
                // Each range has its own buffers, so parallel workers share none.
                Rows rows(h_);
                for (int i = begin; i < end; ++i) {
                    const int u = first + i;
                    const int partner = PartnerCoordinate(u, w_);
                    FillPair(rows, u, partner, mask);
                }
            },
            8);
    }

private:
    struct Rows {
        explicit Rows(int h)
            : coverage{std::vector<double>(h), std::vector<double>(h)}, value{std::vector<double>(h),
                                                                              std::vector<double>(h)}
        {
        }
        std::vector<double> coverage[2]; // the shape's own coverage of row u and of its partner row
        std::vector<double> value[2];    // the mask of the two rows so far
    };

    // The shape's own coverage of centred row u into `row`, indexed by
    // v + h/2; false when it covers none of it.
    bool Cover(const MaskShape& shape, const EntryBox& box, int u, std::vector<double>& row) const
    {
        const int lowest = LowestCentred(h_);
        const bool hard = params_.soft <= 0;
        // A hard shape whose box misses row u leaves it untouched; a soft shape is always worked
        // out over the whole row.
        if (hard && (u < box.u0 || u > box.u1))
            return false;
        const int v0 = hard ? std::max(box.v0, lowest) : lowest;
        const int v1 = hard ? std::min(box.v1, HighestCentred(h_)) : HighestCentred(h_);
        if (v0 > v1)
            return false;
        // Cleared because FillPair reads every column of the row, including those outside v0..v1.
        std::fill(row.begin(), row.end(), 0.0);
        for (int v = v0; v <= v1; ++v)
            row[static_cast<std::size_t>(v - lowest)] = MaskCoverage(shape, {u, v}, params_.soft);
        return true;
    }

    void FillPair(Rows& rows, int u, int partner, std::vector<double>& mask) const
    {
        const int lowest = LowestCentred(h_);
        // Rows 0 and, for an even w, -w/2 are their own partners, so only one row is filled for
        // them.
        const bool pairOfTwo = partner != u;
        const std::size_t h = static_cast<std::size_t>(h_);
        const int count = pairOfTwo ? 2 : 1;
        const int rowOf[2] = {u, partner};
        for (int r = 0; r < count; ++r)
            std::fill(rows.value[r].begin(), rows.value[r].end(), anyKeep_ ? 0.0 : 1.0);
        // The keeps first (their largest coverage), then each remove in order.
        for (int pass = 0; pass < 2; ++pass) {
            const MaskAction action = pass == 0 ? MaskAction::Keep : MaskAction::Remove;
            for (std::size_t s = 0; s < params_.shapes.size(); ++s) {
                const MaskShape& shape = params_.shapes[s];
                if (shape.action != action)
                    continue;
                bool covers[2] = {Cover(shape, boxes_[s], u, rows.coverage[0]), false};
                if (pairOfTwo)
                    covers[1] = Cover(shape, boxes_[s], partner, rows.coverage[1]);
                // For a row that is its own partner, the partner's coverage is that of the row
                // itself.
                const bool partnerCovers = pairOfTwo ? covers[1] : covers[0];
                for (int r = 0; r < count; ++r) {
                    const bool own = covers[r];
                    // With symmetry, each entry also takes the shape's coverage at its partner
                    // entry, which lies in the other row of the pair at column
                    // PartnerCoordinate(v).
                    const bool mirrored = params_.Symmetric() && (r == 0 ? partnerCovers : covers[0]);
                    if (!own && !mirrored)
                        continue;
                    const std::vector<double>& ownRow = rows.coverage[r];
                    const std::vector<double>& otherRow = rows.coverage[pairOfTwo ? 1 - r : 0];
                    std::vector<double>& value = rows.value[r];
                    for (std::size_t j = 0; j < h; ++j) {
                        const int v = static_cast<int>(j) + lowest;
                        // When the shape does not cover this row, coverage[r] may still hold
                        // another shape's values, so 0 is used instead.
                        const double c0 = own ? ownRow[j] : 0.0;
                        double c = c0;
                        if (mirrored) {
                            const std::size_t pj = static_cast<std::size_t>(PartnerCoordinate(v, h_) - lowest);
                            c = std::max(c0, otherRow[pj]);
                        }
                        // The same rule as MaskValue, applied one column at a time.
                        if (action == MaskAction::Keep)
                            value[j] = std::max(value[j], c);
                        else
                            value[j] *= 1.0 - c;
                    }
                }
            }
        }
        for (int r = 0; r < count; ++r) {
            // KeptEntry gives the stored row, and negative columns wrap by adding h.
            const MaskPoint first = KeptEntry({rowOf[r], 0}, w_, h_);
            double* out = mask.data() + static_cast<std::size_t>(first.u) * h;
            for (std::size_t j = 0; j < h; ++j) {
                const int v = static_cast<int>(j) + lowest;
                out[static_cast<std::size_t>(v < 0 ? v + h_ : v)] = rows.value[r][j];
            }
        }
    }

    const FrequencyMaskParams& params_;
    int w_;
    int h_;
    std::vector<EntryBox> boxes_;
    bool anyKeep_ = false;
};

// The mask kept in the store's scratch with what it was made for, so that
// applying the same shapes again only reads it.
const double* MaskFor(PictureStore& store, const FrequencyMaskParams& params, int w, int h)
{
    Workspace& scratch = store.Scratch;
    // For example, "keep circle 0,0 5|2|s|8x8": the canonical shape text, the softness, the
    // symmetry and the block size.
    std::string key = MaskShapesText(params.shapes);
    Append(key, {"|", std::to_string(params.soft), params.Symmetric() ? "|s|" : "|a|", std::to_string(w), "x",
                 std::to_string(h)});
    if (scratch.frequencyMaskKey == key)
        return scratch.frequencyMask.data();
    // The key is cleared before filling, so that if Fill throws, the key cannot match a
    // half-written mask.
    scratch.frequencyMaskKey.clear();
    MaskBuilder(params, w, h).Fill(scratch.frequencyMask);
    scratch.frequencyMaskKey = key;
    return scratch.frequencyMask.data();
}

// Each part times its entry's mask; a cleared entry is +0 whatever its
// parts were (no -0, no NaN from an infinite part).
DIPWB_VECTOR_CLONES void MaskParts(Complex* entries, const double* mask, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const double m = mask[i];
        // Testing for 0 keeps 0 * inf from giving NaN and 0 times a negative part from giving -0.
        entries[i].re = m == 0.0 ? 0.0 : m * entries[i].re;
        entries[i].im = m == 0.0 ? 0.0 : m * entries[i].im;
    }
}

void MaskWithInverse(PictureStore& store, const FrequencyMaskParams& params, RewriteTarget target)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const std::size_t h = static_cast<std::size_t>(block.h);
    const double* mask = MaskFor(store, params, block.w, block.h);
    // Each call hands over `count` lines of h entries starting at line firstLine, so the mask is
    // offset by firstLine * h.
    Ifft2D(
        store,
        [&](Complex* lines, int, int firstLine, int count) {
            MaskParts(lines, mask + static_cast<std::size_t>(firstLine) * h, static_cast<std::size_t>(count) * h);
        },
        target);
}

} // namespace

// Builds the mask without the cache, laid out as the stored mask is.
std::vector<double> MaskValues(const FrequencyMaskParams& params, int w, int h)
{
    std::vector<double> mask;
    MaskBuilder(params, w, h).Fill(mask);
    return mask;
}

// Scales all channels of the kept spectrum in place; the work is split over ranges of u.
void FrequencyMask(PictureStore& store, const FrequencyMaskParams& params)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    const int h = block.h;
    const double* mask = MaskFor(store, params, block.w, h);
    ForEachRange(block.w, [&](int begin, int end) {
        const std::size_t first = static_cast<std::size_t>(begin) * h;
        const std::size_t last = static_cast<std::size_t>(end) * h;
        for (int c = 0; c < ChannelCount; ++c)
            MaskParts(store.SpectrumBuf[static_cast<std::size_t>(c)].Data() + first, mask + first, last - first);
    });
}

void FrequencyMaskAndInverse(PictureStore& store, const FrequencyMaskParams& params)
{
    MaskWithInverse(store, params, RewriteTarget::InPlace);
}

// Uses the Aside target that FrequencyFilterLook also uses to leave the kept spectrum as it is.
void FrequencyMaskLook(PictureStore& store, const FrequencyMaskParams& params)
{
    MaskWithInverse(store, params, RewriteTarget::Aside);
}
