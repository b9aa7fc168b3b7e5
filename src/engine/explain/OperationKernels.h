#pragma once

#include "engine/core/TextLanguage.h"
#include "engine/neighbourhood/Neighbourhood.h"

#include <array>

// The neighbourhood operations' kernels and the gradient dialog's rules as
// data, in both languages, for the dialogs, the compare view's explanation
// panel and the explanations themselves: each as the operation really
// computes it (what is divided and truncated, what is limited).

// The operations that weigh a 3 x 3 neighbourhood.
enum class KernelOperation { Smooth, Sharpen, Laplacian, LaplacianSharpened, Emboss };

struct OperationKernel {
    BilingualText name;
    // The weights row by row, the pixel itself at [4]: the row above first,
    // the column to the left first.
    std::array<double, 9> weights{};
    // How the weighted sum becomes the result, in one line.
    BilingualText rule;
};

OperationKernel KernelOf(KernelOperation operation);
// The Laplacian's kernel for the result the dialog chooses.
OperationKernel LaplacianKernel(LaplacianResult result);

// The gradient G of each operator, as a one-line formula ("水平垂直法",
// "罗伯特"), and the rule of each of the five methods (1..5) that turns G
// into the result.
BilingualText GradientOperatorFormula(GradientOperator gradientOperator);
BilingualText GradientMethodFormula(int method);
