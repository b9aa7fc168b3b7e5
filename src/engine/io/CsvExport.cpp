/*
 * Writes a channel array, the spectrum of a picture store and histogram fractions as CSV text
 * files. Each exporter builds the whole text in memory, header line first, and hands it to
 * WriteTextReplacing in one call at the end.
 */
#include "engine/io/CsvExport.h"

#include "engine/io/PictureFiles.h"

#include "engine/core/TransformBlock.h"

#include <charconv>
#include <cstdio>

namespace {
void AppendInteger(std::string& out, long long value)
{
    // 24 characters hold any long long, which is at most 19 digits plus a minus sign; to_chars
    // writes no terminator, so only the range from digits to end is appended.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}
} // namespace

Result<void> ExportChannelCsv(const std::string& path, const ChannelArray& pixels, int width, int height)
{
    std::string text = "row,column,red,green,blue\n";
    // The reservation guesses 24 bytes per line and is only a hint; a longer line just makes the
    // string grow.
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
    return WriteTextReplacing(path, text);
}

Result<void> ExportSpectrumCsv(const std::string& path, const PictureStore& store)
{
    const TransformBlock block = TransformBlockOf(store.Width(), store.Height());
    std::string text = "u,v,red_re,red_im,green_re,green_im,blue_re,blue_im\n";
    text.reserve(text.size() + static_cast<std::size_t>(block.w) * static_cast<std::size_t>(block.h) * 150);
    char number[32];
    for (int u = 0; u < block.w; ++u) {
        for (int v = 0; v < block.h; ++v) {
            AppendInteger(text, u);
            text += ',';
            AppendInteger(text, v);
            // The spectrum buffers are laid out with u as the major index: with h = 8, entry u =
            // 2, v = 3 sits at 2 * 8 + 3 = 19.
            const std::size_t index = static_cast<std::size_t>(u) * block.h + v;
            for (const SpectrumBuffer& buffer : store.SpectrumBuf) {
                for (double part : {buffer[index].re, buffer[index].im}) {
                    text += ',';
                    // %.17g gives 17 significant digits, enough for any double to read back
                    // exactly; the length appended is snprintf's return value.
                    text.append(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%.17g", part)));
                }
            }
            text += '\n';
        }
    }
    return WriteTextReplacing(path, text);
}

Result<void> ExportHistogramCsv(const std::string& path, const HistogramFractions& fractions)
{
    std::string text = "value,red,green,blue\n";
    char number[32];
    for (int v = 0; v < 256; ++v) {
        text += std::to_string(v);
        for (int k = 0; k < 3; ++k) {
            text += ',';
            // %.9g is the digit count that round-trips single precision; the value is widened to
            // double only for printing.
            text.append(number, static_cast<std::size_t>(std::snprintf(number, sizeof number, "%.9g",
                                                                       static_cast<double>(fractions.p[k][v]))));
        }
        text += '\n';
    }
    return WriteTextReplacing(path, text);
}
