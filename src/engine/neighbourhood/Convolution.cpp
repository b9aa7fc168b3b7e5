#include "engine/neighbourhood/Convolution.h"

#include "engine/core/Parallel.h"
#include "engine/core/PictureStore.h"
#include "engine/core/VectorClones.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The words of a row, split at blanks.
std::vector<std::string_view> WordsOf(std::string_view row)
{
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < row.size()) {
        while (at < row.size() && IsBlank(row[at]))
            ++at;
        std::size_t end = at;
        while (end < row.size() && !IsBlank(row[end]))
            ++end;
        if (end > at)
            words.push_back(row.substr(at, end - at));
        at = end;
    }
    return words;
}

// A word as a refusal quotes it: at most 40 bytes, cut where a UTF-8
// character begins.
std::string Quoted(std::string_view word)
{
    if (word.size() <= 40)
        return std::string(word);
    std::size_t cut = 40;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(word.substr(0, cut)) + "...";
}

// One weighted read of the rows a value combines: `row` picks the row,
// `offset` the channel value from the value's own place on.
struct Tap {
    int row = 0;
    int offset = 0;
    std::int32_t weight = 0;
};

// The values are combined in blocks whose sums stay in registers.
constexpr int Block = 32;

// acc[t] = Σ weight × rows[row][t + offset] over the taps, for t in
// [0, span), span a multiple of Block.
DIPWB_VECTOR_CLONES void Combine(const Tap* taps, int tapCount, const std::int32_t* const* rows, std::int32_t* acc,
                                 int span)
{
    for (int t0 = 0; t0 < span; t0 += Block) {
        std::int32_t sum[Block] = {};
        for (int n = 0; n < tapCount; ++n) {
            const std::int32_t* __restrict from = rows[taps[n].row] + taps[n].offset + t0;
            const std::int32_t weight = taps[n].weight;
            for (int b = 0; b < Block; ++b)
                sum[b] += weight * from[b];
        }
        std::memcpy(acc + t0, sum, sizeof sum);
    }
}

// g = trunc(sum / divisor) + offset, limited to 0..255. The quotient of two
// integers below 2^31 in double precision is never rounded across an
// integer, so its truncation is the integer quotient's.
DIPWB_VECTOR_CLONES void Finish(const std::int32_t* __restrict acc, std::int32_t* __restrict out, int count,
                                int divisor, int offset)
{
    if (divisor == 1) {
        for (int t = 0; t < count; ++t)
            out[t] = std::clamp(acc[t] + offset, 0, 255);
        return;
    }
    const double d = divisor;
    for (int t = 0; t < count; ++t)
        out[t] = std::clamp(static_cast<std::int32_t>(static_cast<double>(acc[t]) / d) + offset, 0, 255);
}

// The kernel as a column times a row of integers, when it is one: the row is
// the first non-zero row divided by the greatest common divisor of its
// entries, and every row must be a whole multiple of it.
bool Factor(const ConvolutionKernel& kernel, std::vector<std::int32_t>& column, std::vector<std::int32_t>& row)
{
    int first = 0;
    while (first < kernel.rows &&
           std::all_of(kernel.weights.begin() + first * kernel.columns,
                       kernel.weights.begin() + (first + 1) * kernel.columns, [](std::int32_t w) { return w == 0; }))
        ++first;
    if (first == kernel.rows)
        return false;
    std::int32_t divisor = 0;
    for (int j = 0; j < kernel.columns; ++j)
        divisor = std::gcd(divisor, kernel.At(first, j));
    row.resize(static_cast<std::size_t>(kernel.columns));
    for (int j = 0; j < kernel.columns; ++j)
        row[static_cast<std::size_t>(j)] = kernel.At(first, j) / divisor;
    const int pivot =
        static_cast<int>(std::find_if(row.begin(), row.end(), [](std::int32_t w) { return w != 0; }) - row.begin());
    column.resize(static_cast<std::size_t>(kernel.rows));
    for (int i = 0; i < kernel.rows; ++i) {
        const std::int32_t w = kernel.At(i, pivot);
        if (w % row[static_cast<std::size_t>(pivot)] != 0)
            return false;
        column[static_cast<std::size_t>(i)] = w / row[static_cast<std::size_t>(pivot)];
        for (int j = 0; j < kernel.columns; ++j)
            if (kernel.At(i, j) != column[static_cast<std::size_t>(i)] * row[static_cast<std::size_t>(j)])
                return false;
    }
    return true;
}

std::size_t NonZero(const std::vector<std::int32_t>& weights)
{
    return static_cast<std::size_t>(std::count_if(weights.begin(), weights.end(), [](std::int32_t w) { return w; }));
}

} // namespace

std::optional<KernelRefusal> ReadKernel(std::string_view text, ConvolutionKernel& kernel)
{
    using Kind = KernelRefusal::Kind;
    if (std::all_of(text.begin(), text.end(), IsBlank))
        return KernelRefusal{Kind::Empty};
    ConvolutionKernel read;
    std::size_t at = 0;
    for (int row = 1;; ++row) {
        const std::size_t end = text.find(';', at);
        const std::vector<std::string_view> words =
            WordsOf(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (words.empty())
            return KernelRefusal{Kind::EmptyRow, row};
        for (std::string_view word : words) {
            std::string_view digits = word;
            if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-')
                digits.remove_prefix(1);
            int value = 0;
            const auto [last, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            if (last != digits.data() + digits.size() ||
                (error != std::errc() && error != std::errc::result_out_of_range))
                return KernelRefusal{Kind::NotAnInteger, row, 0, 0, Quoted(word)};
            if (error == std::errc::result_out_of_range || std::abs(value) > MaxKernelEntry)
                return KernelRefusal{Kind::EntryOutside, row, 0, 0, Quoted(word)};
            read.weights.push_back(value);
        }
        const int count = static_cast<int>(words.size());
        if (row == 1)
            read.columns = count;
        else if (count != read.columns)
            return KernelRefusal{Kind::RowsDiffer, row, count, read.columns};
        read.rows = row;
        if (end == std::string_view::npos)
            break;
        at = end + 1;
    }
    if (read.rows > MaxKernelSide || read.columns > MaxKernelSide)
        return KernelRefusal{Kind::TooLarge, read.rows, read.columns};
    if (read.rows % 2 == 0)
        return KernelRefusal{Kind::EvenRows, read.rows};
    if (read.columns % 2 == 0)
        return KernelRefusal{Kind::EvenColumns, read.columns};
    kernel = std::move(read);
    return std::nullopt;
}

std::string KernelText(const ConvolutionKernel& kernel)
{
    std::string text;
    for (int i = 0; i < kernel.rows; ++i) {
        if (i > 0)
            text += "; ";
        for (int j = 0; j < kernel.columns; ++j) {
            if (j > 0)
                text += ' ';
            text += std::to_string(kernel.At(i, j));
        }
    }
    return text;
}

ConvolutionKernel BoxKernel() { return {3, 3, std::vector<std::int32_t>(9, 1)}; }

int BorderIndex(int at, int size, ConvolutionBorder border)
{
    if (at >= 0 && at < size)
        return at;
    if (size <= 0 || border == ConvolutionBorder::Zero)
        return -1;
    if (border == ConvolutionBorder::Replicate)
        return std::clamp(at, 0, size - 1);
    const int period = 2 * size;
    const int m = ((at % period) + period) % period;
    return m < size ? m : period - 1 - m;
}

ConvolvedValue ConvolveOne(const ConvolveParams& params, std::int64_t sum)
{
    ConvolvedValue value;
    value.sum = sum;
    value.quotient = sum / params.divisor;
    value.shifted = value.quotient + params.offset;
    value.result = static_cast<int>(std::clamp<std::int64_t>(value.shifted, 0, 255));
    return value;
}

void Convolve(PictureStore& store, const ConvolveParams& params)
{
    const ConvolutionKernel& kernel = params.kernel;
    const int width = store.Width();
    const int height = store.Height();
    const int reachRows = kernel.rows / 2;
    const int reachColumns = kernel.columns / 2;
    const int values = width * ChannelCount;
    // Every row is computed in whole blocks; the slack past the picture's
    // values is read from zeros and never stored.
    const int span = (values + Block - 1) / Block * Block;
    const int padded = span + (kernel.columns - 1) * ChannelCount;

    // A kernel that is a column times a row runs as two passes of fewer
    // taps: each source row through the row, then the rows through the
    // column. The sums are the same integers.
    std::vector<std::int32_t> column;
    std::vector<std::int32_t> row;
    const bool separable = Factor(kernel, column, row) && NonZero(column) + NonZero(row) < NonZero(kernel.weights);
    std::vector<Tap> taps;
    std::vector<Tap> rowTaps;
    if (separable) {
        for (int i = 0; i < kernel.rows; ++i)
            if (column[static_cast<std::size_t>(i)] != 0)
                taps.push_back({i, 0, column[static_cast<std::size_t>(i)]});
        for (int j = 0; j < kernel.columns; ++j)
            if (row[static_cast<std::size_t>(j)] != 0)
                rowTaps.push_back({0, j * ChannelCount, row[static_cast<std::size_t>(j)]});
    } else {
        for (int i = 0; i < kernel.rows; ++i)
            for (int j = 0; j < kernel.columns; ++j)
                if (kernel.At(i, j) != 0)
                    taps.push_back({i, j * ChannelCount, kernel.At(i, j)});
    }

    // Each worker keeps the rows its kernel covers (padded with the frame,
    // or already through the row's pass), the padded source row of that
    // pass, and its sums: all taken before anything is drawn.
    const int workers = std::max(1, std::min(TransformWorkers(), height));
    const int prepared = separable ? span : padded;
    const std::size_t perWorker = static_cast<std::size_t>(kernel.rows) * static_cast<std::size_t>(prepared) +
                                  static_cast<std::size_t>(padded) + static_cast<std::size_t>(span);
    std::vector<std::vector<std::int32_t>> memory(static_cast<std::size_t>(workers));
    for (std::vector<std::int32_t>& block : memory)
        block.assign(perWorker, 0);

    store.BeginResult(store.DrawnArea());
    RunWorkers(workers, [&](int worker) {
        const int begin = static_cast<int>(static_cast<long long>(height) * worker / workers);
        const int end = static_cast<int>(static_cast<long long>(height) * (worker + 1) / workers);
        std::int32_t* base = memory[static_cast<std::size_t>(worker)].data();
        std::int32_t* source = base + static_cast<std::size_t>(kernel.rows) * static_cast<std::size_t>(prepared);
        std::int32_t* sums = source + padded;

        // Source row y with its frame, columns -reachColumns on, into `to`.
        auto pad = [&](int y, std::int32_t* to) {
            const int from = BorderIndex(y, height, params.border);
            if (from < 0) {
                std::fill_n(to, padded, 0);
                return;
            }
            const std::int32_t* in = store.SrcPixels.Row(from);
            for (int x = -reachColumns; x < 0; ++x) {
                const int at = BorderIndex(x, width, params.border);
                for (int k = 0; k < ChannelCount; ++k)
                    *to++ = at < 0 ? 0 : in[at * ChannelCount + k];
            }
            to = std::copy_n(in, values, to);
            for (int x = width; x < width + reachColumns; ++x) {
                const int at = BorderIndex(x, width, params.border);
                for (int k = 0; k < ChannelCount; ++k)
                    *to++ = at < 0 ? 0 : in[at * ChannelCount + k];
            }
            std::fill_n(to, padded - (values + 2 * reachColumns * ChannelCount), 0);
        };
        auto prepare = [&](int y, std::int32_t* to) {
            if (!separable) {
                pad(y, to);
                return;
            }
            pad(y, source);
            const std::int32_t* rows[] = {source};
            Combine(rowTaps.data(), static_cast<int>(rowTaps.size()), rows, to, span);
        };
        // The slot of source row y among the kept rows.
        auto slot = [&](int y) {
            const int k = ((y - begin + reachRows) % kernel.rows + kernel.rows) % kernel.rows;
            return base + static_cast<std::size_t>(k) * static_cast<std::size_t>(prepared);
        };
        for (int y = begin - reachRows; y < begin + reachRows && begin < end; ++y)
            prepare(y, slot(y));
        std::array<const std::int32_t*, MaxKernelSide> rows{};
        for (int y = begin; y < end; ++y) {
            prepare(y + reachRows, slot(y + reachRows));
            for (int i = 0; i < kernel.rows; ++i)
                rows[static_cast<std::size_t>(i)] = slot(y - reachRows + i);
            Combine(taps.data(), static_cast<int>(taps.size()), rows.data(), sums, span);
            std::int32_t* out = store.DstPixels.Row(y);
            Finish(sums, out, values, params.divisor, params.offset);
            store.DrawResultRow(y, out);
        }
    });
    store.PublishResult();
}
