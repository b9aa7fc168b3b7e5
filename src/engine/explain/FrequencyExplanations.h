#pragma once

#include "engine/core/Complex.h"
#include "engine/core/TransformBlock.h"
#include "engine/explain/Explanation.h"
#include "engine/frequency/FrequencyFilter.h"
#include "engine/frequency/FrequencyMask.h"
#include "engine/frequency/FrequencyPseudoColour.h"

#include <optional>

// The explanations of the frequency-domain commands at the spectrum entry
// (u, v) = (out.x, out.y) of their w x h block, in channel out.channel:
// the entry's distance D, the factor or mask there, the entry before and
// after. `before` is the entry as the command found it; without it (no
// longer to be had) the explanation says so and ends in `stored`, the entry
// the spectrum keeps.
void ExplainFrequencyFilter(Explanation& out, const FrequencyFilterParams& params, const TransformBlock& block,
                            const std::optional<Complex>& before, Complex stored);
void ExplainFrequencyPseudoColour(Explanation& out, const FrequencyPseudoColourParams& params,
                                  const TransformBlock& block, const std::optional<Complex>& before, Complex stored);
void ExplainFrequencyMask(Explanation& out, const FrequencyMaskParams& params, const TransformBlock& block,
                          const std::optional<Complex>& before, Complex stored);
// Says that what the command read is no longer to be had, and why.
void SayInputsGone(Explanation& out, const BilingualText& what);
