/*
 * Writes a picture's channel values as comma-separated text: a header line, then one line per
 * pixel such as "0,3,255,128,0". The whole text is built in memory and handed to
 * WriteFileReplacing in one call, whose result is returned.
 */
#include "app/CsvExport.h"

#include "app/PictureFiles.h"

#include <charconv>

namespace {
void AppendInteger(std::string& out, long long value)
{
    // Twenty-four bytes hold any long long in decimal, sign included, so to_chars never runs out
    // of room here.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
} // namespace

std::optional<std::string> ExportChannelCsv(const std::string& path, const ChannelArray& pixels, int width,
                                            int height)
{
    std::string text = "row,column,red,green,blue\n";
    // A guess of 24 characters a line; a longer line only makes the string grow.
    text.reserve(text.size() + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 24);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            AppendInteger(text, i);
            text += ',';
            AppendInteger(text, j);
            for (int c = 0; c < ChannelCount; ++c) {
                text += ',';
                AppendInteger(text, pixels(i, j, c));
            }
            text += '\n';
        }
    }
    return WriteFileReplacing(
        path, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
