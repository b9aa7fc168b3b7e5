#pragma once

#include "engine/commands/CommandMessage.h"
#include "engine/core/PictureStore.h"
#include "engine/explain/Explanation.h"

#include <optional>

class UndoHistory;

// "How was this pixel computed": the explanation of one value of the current
// result, for every command that draws one (see engine/explain/Explanation.h
// for the data a panel lays out).
//
// The command that drew the result is the newest step of the undo history
// that drew one (the opens after it change the source, not the result). What
// it read is taken where it still is, never copied ahead:
// - the opened picture: from the store while no open came after the command,
//   else from the history (the picture an open read, or a snapshot's);
// - the diffuse generator's state: from the history's step, as it found it;
// - a transform's numbers: from the first pass the transform left in the
//   store's matrices under the number of its result; when they hold another
//   (after an undo put the state back without running the transform), that
//   pass is made again for the one channel asked for, into the same matrices,
//   from the picture, the kept spectrum, or the coefficients a snapshot holds;
// - the spectrum before a frequency filter or pseudo-colour: from the
//   nearest snapshot before the command, or from the FFT that made it (its one
//   entry out of the FFT's first pass of that picture) with the filters on the
//   way applied to that entry alone.
// Keeping a copy of the inputs of every command would have cost a full-size
// copy (up to 48 MiB for the spectrum) and its time at every command, for
// values that are asked for now and then; reading them where they are costs
// nothing until an explanation is asked for. Explaining a pixel of a
// 1024 x 1024 result takes tens of microseconds, except the first one that
// must make a first pass of its channel again (a few milliseconds; see the
// README's figures). When what the command read is no longer to be had (the
// history let the state go), the explanation says so, with the stored value.
//
// The store's only change is to its scratch memory (the matrices), which no
// other command reads.

struct ExplainRequest {
    // The pixel of the result, or for the frequency filter and pseudo-colour
    // the entry (u, v) of the kept spectrum, and the channel (0 red, 1 green,
    // 2 blue).
    int x = 0;
    int y = 0;
    int channel = 0;
};

struct ExplainOutcome {
    std::optional<Explanation> explanation;
    // Why there is none: no command the history holds drew the result, or
    // the point lies outside the result (outside the block, for an entry).
    CommandMessage refusal;
};

// Throws std::bad_alloc when the memory for a first pass cannot be had; the
// store is then as it was.
ExplainOutcome ExplainResult(PictureStore& store, const UndoHistory& history, const ExplainRequest& request);
