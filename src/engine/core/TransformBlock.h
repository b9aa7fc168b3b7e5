#pragma once

// The top-left w x h block every transform and frequency-domain filter works
// on: w and h are the largest powers of two not above the picture's width and
// height (w = 2^wp, h = 2^hp). The rest of the picture is left out, never padded.
struct TransformBlock {
    int w = 1;
    int h = 1;
    int wp = 0;
    int hp = 0;
    bool operator==(const TransformBlock&) const = default;
};

constexpr TransformBlock TransformBlockOf(int width, int height)
{
    TransformBlock block;
    while (2 * block.w <= width) {
        block.w *= 2;
        ++block.wp;
    }
    while (2 * block.h <= height) {
        block.h *= 2;
        ++block.hp;
    }
    return block;
}
