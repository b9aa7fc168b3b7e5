// What the page's notch lab asks of the engine: the demo picture with its
// periodic interference, opened as the desktop opens it (a bitmap file by
// name, so the step is an open line a script replays), and, while shapes are
// drawn, the shapes of a frequency-mask line in the engine's own words and
// how much of each entry of the spectrum view the mask keeps.
#include "engine/core/BuiltinPictures.h"
#include "engine/frequency/FrequencyMask.h"
#include "engine/io/BmpCodec.h"
#include "engine/views/FrequencyView.h"
#include "web/Json.h"
#include "web/WebSession.h"

#include <cmath>
#include <stdexcept>

FrequencyMaskParams WebSession::MaskParamsOf(const std::string& line)
{
    std::variant<Invocation, std::string> parsed = ParseOneLine(line);
    if (std::holds_alternative<std::string>(parsed))
        throw std::invalid_argument("not a line that reads: " + line);
    const Invocation& invocation = std::get<Invocation>(parsed);
    if (invocation.command().Name() != "frequency-mask")
        throw std::invalid_argument("not a frequency-mask line: " + line);
    return invocation.Params<FrequencyMaskParams>();
}

std::string WebSession::MaskShapesJson(const std::string& line)
{
    JsonWriter json;
    json.BeginArray();
    for (const MaskShape& shape : MaskParamsOf(line).shapes)
        json.String(MaskShapeText(shape));
    return json.EndArray().Take();
}

std::vector<std::uint8_t> WebSession::MaskMap(const std::string& line, int width, int height, bool centred)
{
    const FrequencyMaskParams params = MaskParamsOf(line);
    if (width <= 0 || height <= 0)
        return {};
    const std::vector<double> mask = MaskValues(params, width, height);
    std::vector<std::uint8_t> shown(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Entry entry = EntryOfViewPixel(x, y, width, height, centred);
            const double kept = mask[static_cast<std::size_t>(entry.u) * height + entry.v];
            shown[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>(std::lround(kept * 255.0));
        }
    return shown;
}

std::string WebSession::ProvideNotchDemo() { return ProvideBmp(NotchDemoFileName, EncodeBmp24(NotchDemoPicture())); }

std::string WebSession::OpenNotchDemo()
{
    ProvideNotchDemo();
    return Open(NotchDemoFileName, "no");
}
