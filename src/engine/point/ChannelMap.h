#pragma once

#include "engine/core/PictureStore.h"
#include "engine/core/Parallel.h"

#include <array>
#include <cstdint>

// The pass every point operation makes: result row i of DstPixels is
// map(source row i, result row i, W) for each row of the W x H picture, rows
// split between the workers, each row drawn by `rule` as soon as it is done;
// then the result is published.
template <typename RowMap> void MapRows(PictureStore& store, PictureStore::DrawRule rule, const RowMap& map)
{
    const int width = store.Width();
    store.BeginResult(store.DrawnArea());
    ForEachRange(store.Height(), [&](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            std::int32_t* out = store.DstPixels.Row(i);
            map(store.SrcPixels.Row(i), out, width);
            store.DrawResultRow(i, out, rule);
        }
    });
    store.PublishResult();
}

// A mapping that looks each result channel up in a table of its own: result
// channel k of a pixel is values[k][v], v the low eight bits of its source
// channel sources[k].
struct ChannelTables {
    std::array<std::array<std::int32_t, 256>, ChannelCount> values{};
    std::array<int, ChannelCount> sources{0, 1, 2};
    PictureStore::DrawRule draw = PictureStore::DrawRule::Clamped;
};

// The same table for every channel.
ChannelTables SameTableForEachChannel(const std::array<std::int32_t, 256>& table, PictureStore::DrawRule draw);

// Maps the W x H source through the tables into DstPixels and draws it.
void MapChannels(PictureStore& store, const ChannelTables& tables);
