// The page's measurements of the pictures as shown: a line's profile, a
// region's statistics and the distance of the result from the source, each
// with the CSV text the batch runner's export of it writes, so that what the
// page copies and saves is that file.
#include "engine/measure/LineProfile.h"
#include "engine/measure/PictureDistance.h"
#include "engine/measure/RegionStatistics.h"
#include "web/Json.h"
#include "web/MessageKinds.h"
#include "web/WebSession.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// A message in both languages together with the kind name the page keys on.
struct Wording {
    std::string_view kind;
    std::string_view zh;
    std::string_view en;
};

// Only OutsidePicture is worded differently for a line and for a region. None gives the kind
// "None" with empty texts.
Wording RefusalWording(MeasureRefusal refusal, bool line)
{
    switch (refusal) {
    case MeasureRefusal::NoLength:
        return {"NoLength", "直线的两端是同一个像素：没有剖面。",
                "The line's two ends are the same pixel: there is no profile."};
    case MeasureRefusal::Empty:
        return {"EmptyRegion", "选区是空的：其中没有像素。", "The region is empty: it holds no pixel."};
    case MeasureRefusal::OutsidePicture:
        return line ? Wording{"OutsidePicture", "这条直线完全在图像之外。", "The line lies wholly outside the picture."}
                    : Wording{"OutsidePicture", "选区完全在图像之外。", "The region lies wholly outside the picture."};
    case MeasureRefusal::None: break;
    }
    return {"None", "", ""};
}

// "batch" repeats the English text, the wording the batch runner's message carries.
void WriteWording(JsonWriter& json, const Wording& wording)
{
    json.BeginObject()
        .Member("kind", wording.kind)
        .Member("zh", wording.zh)
        .Member("en", wording.en)
        .Member("batch", wording.en)
        .EndObject();
}

// Answers {"ok":false,"message":{...}} with nothing measured.
std::string Refused(const Wording& wording)
{
    JsonWriter json;
    json.BeginObject().Member("ok", false).Key("message");
    WriteWording(json, wording);
    return json.EndObject().Take();
}

// The clipped shape's notice, said beside the measurement.
void WriteClipped(JsonWriter& json, bool clipped, bool line)
{
    // "clipped" is always written. The "notice" follows only when the shape was clipped.
    json.Member("clipped", clipped);
    if (!clipped)
        return;
    json.Key("notice");
    WriteWording(json, line ? Wording{"Clipped", "直线超出图像的部分未取样。",
                                      "The part of the line outside the picture is not sampled."}
                            : Wording{"Clipped", "选区超出图像的部分未计入。",
                                      "The part of the region outside the picture is left out."});
}

void WritePoint(JsonWriter& json, std::string_view key, MeasurePoint point)
{
    // Writes a point as a keyed {"x","y"} object.
    json.Key(key).BeginObject().Member("x", point.x).Member("y", point.y).EndObject();
}

// Holds a requested coordinate within ±MeasureCoordinateLimit before it reaches the measures, so a
// value past either end becomes that end.
int WithinLimit(int coordinate) { return std::clamp(coordinate, -MeasureCoordinateLimit, MeasureCoordinateLimit); }

// A value as the measures' CSV writes it; the page shows that text.
void WriteMeasured(JsonWriter& json, std::string_view key, const std::optional<double>& value)
{
    // The value is written as null when absent, and as the string "inf" when infinite, since a
    // JSON number cannot hold infinity. It is followed by a matching key with "Text" appended, so
    // "psnr" is followed by "psnrText", holding the CSV's spelling of the same value.
    json.Key(key);
    if (!value)
        json.Null();
    else if (std::isinf(*value))
        json.String("inf");
    else
        json.Number(*value);
    json.Key(std::string(key) + "Text");
    if (!value)
        json.Null();
    else if (std::isinf(*value))
        json.String("inf");
    else
        json.String(MeasureNumber(*value));
}

} // namespace

// Only "source" and "result" name a picture; anything else throws invalid_argument.
const Bitmap& WebSession::MeasuredBitmap(const std::string& of) const
{
    if (of == "source")
        return store_->SourcePicture();
    if (of == "result")
        return store_->ResultPicture();
    throw std::invalid_argument("no picture " + of + " (source or result)");
}

std::string WebSession::LineProfileJson(const std::string& of, int x0, int y0, int x1, int y1) const
{
    // Both ends are clamped to the coordinate limit before measuring. The answer reports the
    // profile's own "from" and "to", which need not be the requested ends.
    const LineProfile profile =
        MeasureLineProfile(MeasuredBitmap(of), {WithinLimit(x0), WithinLimit(y0)}, {WithinLimit(x1), WithinLimit(y1)});
    // A refused profile answers with the line wording of its refusal.
    if (!profile.IsMeasured())
        return Refused(RefusalWording(profile.refusal, true));
    JsonWriter json;
    json.BeginObject().Member("ok", true).Member("of", of);
    WritePoint(json, "from", profile.from);
    WritePoint(json, "to", profile.to);
    json.Member("steps", profile.steps);
    WriteClipped(json, profile.clipped, true);
    json.Key("samples").BeginArray();
    // Each sample gives its step index, its pixel and that pixel's [r, g, b].
    for (const ProfileSample& sample : profile.samples) {
        json.BeginObject().Member("step", sample.step).Member("x", sample.x).Member("y", sample.y).Key("rgb");
        json.BeginArray().Integer(sample.rgb[0]).Integer(sample.rgb[1]).Integer(sample.rgb[2]).EndArray();
        json.EndObject();
    }
    json.EndArray();
    // "text" is the CSV that the batch runner's export of this profile writes, so copying or
    // saving it gives that same file.
    json.Member("text", LineProfileCsv(profile));
    return json.EndObject().Take();
}

std::string WebSession::RegionStatisticsJson(const std::string& of, const std::string& shape, int x, int y, int width,
                                             int height) const
{
    // Only "rectangle" and "ellipse" are accepted; the shape is checked before any clamping or
    // measuring.
    RegionShape regionShape = RegionShape::Rectangle;
    if (shape == "ellipse")
        regionShape = RegionShape::Ellipse;
    else if (shape != "rectangle")
        throw std::invalid_argument("no region shape " + shape + " (rectangle or ellipse)");
    // The corner is clamped to ±limit, while the width and height are clamped to 0..limit, so a
    // negative size is passed on as 0.
    const MeasureRegion region{WithinLimit(x), WithinLimit(y), std::clamp(width, 0, MeasureCoordinateLimit),
                               std::clamp(height, 0, MeasureCoordinateLimit), regionShape};
    const RegionStatistics statistics = MeasureRegionStatistics(MeasuredBitmap(of), region);
    if (!statistics.IsMeasured())
        return Refused(RefusalWording(statistics.refusal, false));
    JsonWriter json;
    json.BeginObject().Member("ok", true).Member("of", of).Member("shape", shape);
    // Writes the region the statistics report, which may differ from the one requested.
    json.Key("region")
        .BeginObject()
        .Member("x", statistics.region.x)
        .Member("y", statistics.region.y)
        .Member("w", statistics.region.width)
        .Member("h", statistics.region.height)
        .EndObject();
    WriteClipped(json, statistics.clipped, false);
    json.Key("channels").BeginArray();
    // Every channel repeats the one pixel count of the region. "texts" holds the CSV spellings of
    // the mean, deviation and median, in that order; minimum and maximum have none.
    for (const ChannelStatistics& channel : statistics.channels)
        json.BeginObject()
            .Member("count", static_cast<long long>(statistics.count))
            .Member("mean", channel.mean)
            .Member("deviation", channel.standardDeviation)
            .Member("minimum", channel.minimum)
            .Member("maximum", channel.maximum)
            .Member("median", channel.median)
            .Key("texts")
            .BeginArray()
            .String(MeasureNumber(channel.mean))
            .String(MeasureNumber(channel.standardDeviation))
            .String(MeasureNumber(channel.median))
            .EndArray()
            .EndObject();
    json.EndArray();
    // One histogram array per channel, in the same channel order as "channels".
    json.Key("histogram").BeginArray();
    for (const ChannelStatistics& channel : statistics.channels) {
        json.BeginArray();
        for (const std::int64_t count : channel.histogram)
            json.Integer(count);
        json.EndArray();
    }
    json.EndArray();
    json.Member("text", RegionStatisticsCsv(statistics));
    return json.EndObject().Take();
}

std::string WebSession::PictureDistanceJson() const
{
    const Bitmap& source = store_->SourcePicture();
    const Bitmap& result = store_->ResultPicture();
    // Never refuses. When the pictures are not comparable, every channel and the overall values
    // still carry all their keys, each set to null.
    const PictureDistance distance = MeasurePictureDistance(source, result);
    JsonWriter json;
    json.BeginObject().Member("comparable", distance.comparable);
    const auto writeValues = [&json, &distance](const DistanceValues& values) {
        json.BeginObject();
        WriteMeasured(json, "mse", distance.comparable ? std::optional(values.mse) : std::nullopt);
        WriteMeasured(json, "psnr", distance.comparable ? std::optional(values.psnr) : std::nullopt);
        // SSIM is already optional, so it can be null even when the pictures are comparable.
        WriteMeasured(json, "ssim", distance.comparable ? values.ssim : std::nullopt);
        json.EndObject();
    };
    json.Key("channels").BeginArray();
    for (const DistanceValues& values : distance.channels)
        writeValues(values);
    json.EndArray();
    json.Key("overall");
    writeValues(distance.overall);
    // "text" is the CSV that the batch runner's export of this distance writes.
    json.Member("text", PictureDistanceCsv(distance));
    return json.EndObject().Take();
}
