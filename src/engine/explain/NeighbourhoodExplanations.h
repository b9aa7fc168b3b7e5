#pragma once

#include "engine/explain/Explanation.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <random>

// The explanations of the neighbourhood operations and of resizing at
// out.x, out.y, out.channel, from the opened picture the command read. A
// neighbour outside that picture counts as 0, and the explanation names the
// ones that do.
void ExplainSmooth(Explanation& out, const PictureStore::Pixels& source);
void ExplainSharpen(Explanation& out, const PictureStore::Pixels& source);
void ExplainGradient(Explanation& out, const PictureStore::Pixels& source, const GradientParams& params);
// The Laplacian computes the inner pixels only: on the one-pixel frame the
// lower box keeps what `shown` (its picture) has there.
void ExplainLaplacian(Explanation& out, const PictureStore::Pixels& source, LaplacianResult result,
                      const PictureStore::Pixels& shown);
void ExplainEmboss(Explanation& out, const PictureStore::Pixels& source);
// `before` is the generator as the diffuse found it.
void ExplainDiffuse(Explanation& out, const PictureStore::Pixels& source, const std::minstd_rand& before);
void ExplainResize(Explanation& out, const PictureStore::Pixels& source, const ResizeParams& params);
