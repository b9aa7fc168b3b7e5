#pragma once

#include "engine/explain/Explanation.h"
#include "engine/point/PointOperations.h"

// The explanations of the point operations at out.x, out.y, out.channel,
// from the opened picture the command read: the formula, the steps with the
// command's numbers, and the stored value.
void ExplainDesaturate(Explanation& out, const PictureStore::Pixels& source);
void ExplainGrayPseudoColour(Explanation& out, const PictureStore::Pixels& source);
void ExplainLinear(Explanation& out, const PictureStore::Pixels& source, const LinearGrayParams& params);
void ExplainNonlinear(Explanation& out, const PictureStore::Pixels& source, const NonlinearGrayParams& params);
// Counts the channel over the whole picture, as the equalisation does.
void ExplainEqualize(Explanation& out, const PictureStore::Pixels& source);
