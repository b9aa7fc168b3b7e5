#pragma once

#include "engine/explain/Explanation.h"
#include "engine/point/PointOperations.h"

#include <array>
#include <cstdint>

// The explanations of the point operations at out.x, out.y, out.channel,
// from the opened picture the command read: the formula, the steps with the
// command's numbers, and the stored value.
void ExplainDesaturate(Explanation& out, const PictureStore::Pixels& source);
void ExplainGrayPseudoColour(Explanation& out, const PictureStore::Pixels& source);
void ExplainLinear(Explanation& out, const PictureStore::Pixels& source, const LinearGrayParams& params);
void ExplainNonlinear(Explanation& out, const PictureStore::Pixels& source, const NonlinearGrayParams& params);
// `counts` are the counts of the channel's values the equalisation noted, or
// null: the picture is counted again.
void ExplainEqualize(Explanation& out, const PictureStore::Pixels& source, const std::array<std::int32_t, 256>* counts);
