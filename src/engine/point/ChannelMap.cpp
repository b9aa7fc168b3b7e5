/*
 * Maps pixels channel by channel through 256-entry tables: MapChannels passes MapRow to MapRows,
 * which splits the rows between workers, draws each row by the tables' rule and publishes once.
 * SameTableForEachChannel fills all three tables alike.
 */
#include "engine/point/ChannelMap.h"

namespace {

void MapRow(const std::int32_t* __restrict in, std::int32_t* __restrict out, int width, const ChannelTables& tables)
{
    const std::int32_t* __restrict first = tables.values[0].data();
    const std::int32_t* __restrict second = tables.values[1].data();
    const std::int32_t* __restrict third = tables.values[2].data();
    const int a = tables.sources[0];
    const int b = tables.sources[1];
    const int c = tables.sources[2];
    for (int j = 0; j < width; ++j, in += ChannelCount, out += ChannelCount) {
        // The & 0xFF keeps the index inside the table for any stored value: 300 reads entry 44, -1
        // reads entry 255.
        out[0] = first[in[a] & 0xFF];
        out[1] = second[in[b] & 0xFF];
        out[2] = third[in[c] & 0xFF];
    }
}

} // namespace

ChannelTables SameTableForEachChannel(const std::array<std::int32_t, 256>& table, PictureStore::DrawRule draw)
{
    ChannelTables tables;
    tables.values = {table, table, table};
    tables.draw = draw;
    return tables;
}

void MapChannels(PictureStore& store, const ChannelTables& tables)
{
    MapRows(store, tables.draw,
            [&](const std::int32_t* in, std::int32_t* out, int width) { MapRow(in, out, width, tables); });
}
