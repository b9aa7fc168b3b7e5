// The compare view's numbers and the explanation of a result's pixel, for
// the page: what the desktop's compare window and explanation panel compute
// in the engine, answered as JSON (and the difference picture as bytes).
#include "engine/commands/CommandWording.h"
#include "engine/commands/LivePreview.h"
#include "engine/commands/PictureOrigins.h"
#include "engine/commands/ResultExplanation.h"
#include "engine/histogram/Histogram.h"
#include "engine/views/CompareView.h"
#include "web/Json.h"
#include "web/MessageKinds.h"
#include "web/WebSession.h"

#include <stdexcept>

namespace {

// Gives the JSON name of a picture's source kind; a value the switch does not list falls through
// to "builtIn".
std::string_view SourceKindName(PictureOrigins::Source source)
{
    switch (source) {
    case PictureOrigins::Source::BuiltIn: return "builtIn";
    case PictureOrigins::Source::Opened: return "opened";
    case PictureOrigins::Source::TakenOver: return "takenOver";
    case PictureOrigins::Source::Cropped: return "cropped";
    }
    return "builtIn";
}

// Gives the JSON name of the place an explanation is about; a value the switch does not list falls
// through to "channelValues".
std::string_view PlaceName(ExplainedPlace place)
{
    switch (place) {
    case ExplainedPlace::ChannelValues: return "channelValues";
    case ExplainedPlace::ResultPicture: return "resultPicture";
    case ExplainedPlace::Spectrum: return "spectrum";
    }
    return "channelValues";
}

// Keeps only what follows the last '/', so "pics/demo.bmp" gives "demo.bmp". A path without '/'
// comes back whole, and a path ending in '/' gives an empty name. Only '/' counts as a separator.
std::string FileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes null for an empty picture. Otherwise it writes one array per channel of the histogram
// counts, each array holding that channel's counts in order.
void WriteCounts(JsonWriter& json, const Bitmap& picture)
{
    if (picture.IsEmpty()) {
        json.Null();
        return;
    }
    const HistogramCounts counts = CountPictureHistogram(picture);
    json.BeginArray();
    for (const auto& channel : counts.counts) {
        json.BeginArray();
        for (const std::int32_t count : channel)
            json.Integer(count);
        json.EndArray();
    }
    json.EndArray();
}

// Writes a pixel as {"x","y"}, or null when there is none.
void WritePixel(JsonWriter& json, std::optional<PixelPoint> pixel)
{
    if (!pixel) {
        json.Null();
        return;
    }
    json.BeginObject().Member("x", pixel->x).Member("y", pixel->y).EndObject();
}

// Writes [red, green, blue] of the picture at the pixel. It writes null when there is no pixel or
// the pixel falls outside the picture, so a crosshair mapped past a smaller picture's edge reads
// as no colour.
void WriteColour(JsonWriter& json, const Bitmap& picture, std::optional<PixelPoint> pixel)
{
    if (!pixel || !picture.Contains(pixel->x, pixel->y)) {
        json.Null();
        return;
    }
    const std::uint32_t colour = picture.Pixel(pixel->x, pixel->y);
    json.BeginArray()
        .Integer(Bitmap::Red(colour))
        .Integer(Bitmap::Green(colour))
        .Integer(Bitmap::Blue(colour))
        .EndArray();
}

// Accepts exactly "zh" or "en", case-sensitive. Anything else throws invalid_argument, which
// callers let reach the page before any JSON is begun.
TextLanguage LanguageOf(const std::string& language)
{
    if (language == "zh")
        return TextLanguage::Chinese;
    if (language == "en")
        return TextLanguage::English;
    throw std::invalid_argument("no language " + language + " (zh or en)");
}

} // namespace

// Traces the origins from the command record. When a live preview is showing a look, that look is
// laid over the trace, so the origins describe the picture the page sees rather than the last run
// command. No preview, or one that shows nothing, gives the plain trace.
PictureOrigins WebSession::Origins() const
{
    PictureOrigins origins = TracePictureOrigins(*record_);
    if (const Invocation* look = preview_ ? preview_->Shown() : nullptr)
        origins.ShowLook(*look);
    return origins;
}

// Rebuilt on every call from the current origins and the current sizes of both pictures, so it
// follows any run, undo or look without being cached.
PaneLink WebSession::ResultLink() const
{
    const Bitmap& source = store_->SourcePicture();
    const Bitmap& result = store_->ResultPicture();
    return PaneLink(Origins().ResultLinkRule(), source.Width(), source.Height(), result.Width(), result.Height());
}

// Answers the compare window's static numbers in one object: the picture sizes, where the result
// came from, how the result pane is linked to the source pane, the zoom steps and both histograms.
std::string WebSession::CompareView() const
{
    const PictureOrigins origins = Origins();
    const Bitmap& source = store_->SourcePicture();
    const Bitmap& result = store_->ResultPicture();
    // Built here from the origins already traced, rather than through ResultLink, so the origins
    // are traced once for this answer.
    const PaneLink link(origins.ResultLinkRule(), source.Width(), source.Height(), result.Width(), result.Height());
    JsonWriter json;
    json.BeginObject();
    json.Key("source").BeginObject().Member("width", source.Width()).Member("height", source.Height()).EndObject();
    json.Key("result").BeginObject().Member("width", result.Width()).Member("height", result.Height()).EndObject();
    json.Key("origins")
        .BeginObject()
        .Member("source", SourceKindName(origins.source))
        .Member("openedName", FileNameOf(origins.openedPath))
        .Member("takenOverLine", origins.takenOverLine)
        .Member("croppedLine", origins.croppedLine)
        .Member("resultLine", origins.resultLine)
        .Member("resultFromEarlierSource", origins.resultFromEarlierSource)
        .Member("preview", preview_ != nullptr && preview_->Showing())
        .EndObject();
    // A result pane point is a source point times these (the panes' linked zoom and pan).
    const bool relative = link.Rule() == PaneLinkRule::RelativePosition;
    // For the "same" rule both scales are written as 1 without asking the link. For the relative
    // rule they are the pane coordinate that the link maps source coordinate 1 to.
    json.Key("link")
        .BeginObject()
        .Member("rule", relative ? "relative" : "same")
        .Member("scaleX", relative ? link.PaneX(1.0) : 1.0)
        .Member("scaleY", relative ? link.PaneY(1.0) : 1.0)
        .EndObject();
    // The page offers exactly these zoom steps, in this order.
    json.Key("zoomSteps").BeginArray();
    for (const double zoom : CompareZoomSteps)
        json.Number(zoom);
    json.EndArray();
    // "histograms" holds "source" then "result"; either one is null when its picture is empty.
    json.Key("histograms").BeginObject().Key("source");
    WriteCounts(json, source);
    json.Key("result");
    WriteCounts(json, result);
    json.EndObject();
    return json.EndObject().Take();
}

// Builds the difference picture under the same link as the compare view's result pane. It then
// repacks it as RGBA bytes for a canvas, with every alpha set to 255, and passes the largest
// difference along beside the bytes.
WebSession::CompareDifferenceAnswer WebSession::CompareDifference() const
{
    const DifferencePicture difference =
        BuildDifference(store_->SourcePicture(), store_->ResultPicture(), ResultLink());
    CompareDifferenceAnswer answer{difference.image.width, difference.image.height, difference.largest, {}};
    // The width is widened to size_t before the multiply, so width × height × 4 is computed
    // without int overflow.
    answer.rgba.reserve(static_cast<std::size_t>(answer.width) * answer.height * 4);
    for (int y = 0; y < answer.height; ++y)
        for (int x = 0; x < answer.width; ++x) {
            // Only the first three bytes of each difference pixel are read; the fourth output byte
            // is always 255.
            const std::uint8_t* in = difference.image.Pixel(x, y);
            answer.rgba.insert(answer.rgba.end(), {in[0], in[1], in[2], 255});
        }
    return answer;
}

// Answers what the crosshair shows in every pane when one pane is hovered at (x, y) in that pane's
// own pixels. A negative thirdWidth means the third pane is the difference picture; zero means
// there is no third pane; a positive size is the spectrum's size.
std::string WebSession::CompareReadout(const std::string& pane, int x, int y, int thirdWidth, int thirdHeight) const
{
    const Bitmap& source = store_->SourcePicture();
    const Bitmap& result = store_->ResultPicture();
    const PaneLink resultLink = ResultLink();
    // The third pane: the difference shares the result's pixels; the
    // spectrum lays its entries out from the top-left corner, as its size.
    const bool difference = thirdWidth < 0;
    // The difference pane reuses the result pane's link. A spectrum pane maps source pixels by the
    // same coordinates into a box of the given size.
    const PaneLink thirdLink =
        difference ? resultLink
                   : PaneLink(PaneLinkRule::SameCoordinates, source.Width(), source.Height(), thirdWidth, thirdHeight);
    // The source pane links to itself, so mapping a source pixel through it gives the same pixel
    // back.
    const PaneLink sourceLink(PaneLinkRule::SameCoordinates, source.Width(), source.Height(), source.Width(),
                              source.Height());
    // Only these three pane names are accepted; any other name throws before JSON is begun.
    const PaneLink* from = pane == "source"   ? &sourceLink
                           : pane == "result" ? &resultLink
                           : pane == "third"  ? &thirdLink
                                              : nullptr;
    if (!from)
        throw std::invalid_argument("no pane " + pane + " (source, result or third)");
    const PixelPoint hovered{x, y};
    // Bounds are checked against the hovered pane's own size. A point off it gives no source
    // pixel, and then every pane's crosshair comes out null.
    const bool onPicture = x >= 0 && y >= 0 && x < from->PaneWidth() && y < from->PaneHeight();
    // SourcePixel may still give no pixel, for example where the hovered pane has no source
    // counterpart; the other panes then show nothing.
    const std::optional<PixelPoint> sourcePixel = onPicture ? from->SourcePixel(hovered) : std::nullopt;
    // The hovered pane, and every pane linked as it is, shows the very pixel.
    const auto crosshair = [&](const PaneLink& link, bool isHovered) -> std::optional<PixelPoint> {
        if (onPicture && (isHovered || link == *from))
            return hovered;
        return sourcePixel ? link.PanePixel(*sourcePixel) : std::nullopt;
    };
    const std::optional<PixelPoint> atSource = crosshair(sourceLink, pane == "source");
    const std::optional<PixelPoint> atResult = crosshair(resultLink, pane == "result");
    // With thirdWidth 0 there is no third pane, and its crosshair is null whatever is hovered.
    const std::optional<PixelPoint> atThird =
        difference || thirdWidth > 0 ? crosshair(thirdLink, pane == "third") : std::nullopt;
    JsonWriter json;
    json.BeginObject().Key("source");
    WritePixel(json, atSource);
    json.Key("sourceRgb");
    WriteColour(json, source, atSource);
    json.Key("result");
    WritePixel(json, atResult);
    json.Key("resultRgb");
    WriteColour(json, result, atResult);
    json.Key("third");
    WritePixel(json, atThird);
    // "difference" appears only in difference mode. It holds the three channel differences at the
    // third pane's pixel, or null when that pixel has none.
    if (difference) {
        const auto d = atThird ? DifferenceAt(source, result, resultLink, *atThird) : std::nullopt;
        json.Key("difference");
        if (d)
            json.BeginArray().Integer((*d)[0]).Integer((*d)[1]).Integer((*d)[2]).EndArray();
        else
            json.Null();
    }
    return json.EndObject().Take();
}

// The language and a channel of 0, 1 or 2 are both checked before any work is done; either check
// throws invalid_argument.
std::string WebSession::Explain(int x, int y, int channel, const std::string& language)
{
    const TextLanguage wording = LanguageOf(language);
    if (channel < 0 || channel > 2)
        throw std::invalid_argument("no channel " + std::to_string(channel) + " (0, 1 or 2)");
    JsonWriter json;
    json.BeginObject();
    ExplainOutcome outcome;
    // Running out of memory while explaining becomes an ok:false answer of kind OutOfMemory in the
    // chosen language. Any other exception propagates to the caller.
    try {
        outcome = ExplainResult(*store_, *undo_, {x, y, channel});
    } catch (const std::bad_alloc&) {
        json.Member("ok", false).Key("message").BeginObject().Member("kind", "OutOfMemory");
        json.Member("text", Worded(wording, "内存不足，无法给出计算过程。", "Not enough memory to explain the value."));
        return json.EndObject().EndObject().Take();
    }
    // A refused explanation answers ok:false with the refusal's kind and its text in the chosen
    // language.
    if (!outcome.explanation) {
        json.Member("ok", false).Key("message").BeginObject().Member("kind", KindName(outcome.refusal.kind));
        json.Member("text", CommandMessageText(outcome.refusal, wording));
        return json.EndObject().EndObject().Take();
    }
    const Explanation& explanation = *outcome.explanation;
    // "x", "y" and "channel" are those of the explanation, as the engine reports them, not an echo
    // of the request.
    json.Member("ok", true)
        .Member("commandLine", explanation.commandLine)
        .Member("formula", explanation.formula.In(wording))
        .Member("x", explanation.x)
        .Member("y", explanation.y)
        .Member("channel", explanation.channel)
        .Member("place", PlaceName(explanation.place))
        .Member("value", explanation.value)
        .Member("imaginary", explanation.imaginary)
        .Member("inputsKept", explanation.inputsKept)
        .Member("text", ExplanationText(explanation, wording));
    // Each step carries its worded text, its named numbers, and its grid flattened into one array
    // with gridColumns giving the row length. For example, 3 columns and 9 values make a 3 × 3
    // grid.
    json.Key("steps").BeginArray();
    for (const ExplanationStep& step : explanation.steps) {
        json.BeginObject().Member("text", step.text.In(wording)).Key("numbers").BeginArray();
        for (const ExplanationNumber& number : step.numbers)
            json.BeginObject().Member("name", number.name).Member("value", number.value).EndObject();
        json.EndArray().Member("gridColumns", step.gridColumns).Key("grid").BeginArray();
        for (const double value : step.grid)
            json.Number(value);
        json.EndArray().EndObject();
    }
    json.EndArray();
    return json.EndObject().Take();
}
