/*
 * Turns each neighbourhood operation into its bilingual name, its nine weights and its one-line
 * rule, and gives the gradient dialog's operator and method formulas as bilingual text.
 * LaplacianKernel only picks one of the two Laplacian entries of KernelOf. Each call builds its
 * value afresh, with no shared state.
 */
#include "engine/explain/OperationKernels.h"

OperationKernel KernelOf(KernelOperation operation)
{
    switch (operation) {
    case KernelOperation::Smooth:
        return {{"平滑", "smoothing"},
                {1, 1, 1, 1, 1, 1, 1, 1, 1},
                {"g = 加权和 / 9，向零取整（邻点在图像外时按 0 计）",
                 "g = weighted sum / 9, truncated toward zero (a neighbour outside the picture counts as 0)"}};
    case KernelOperation::Sharpen:
        // Only the upper-left weight and the pixel itself are non-zero, so the sum is 1.5 f − 0.5
        // × upper-left: f = 100 with an upper-left of 60 gives 150 − 30 = 120.
        return {{"锐化", "sharpening"},
                {-0.5, 0, 0, 0, 1.5, 0, 0, 0, 0},
                {"g = f + 0.5 (f − 左上邻点)，向零取整，限制在 0..255",
                 "g = f + 0.5 (f − upper-left neighbour), truncated toward zero, limited to 0..255"}};
    case KernelOperation::Laplacian:
        // The centre sits inside the five-point sum, so 5 trunc(s / 5) − 5 f equals s − 5 f, the
        // kernel's sum, only when s divides by 5. A centre of 10 with neighbours 12, 12, 12 and 13
        // gives s = 59, V = 5 (11 − 10) = 5 against a kernel sum of 9, and shows 132.
        return {{"拉普拉斯 V2f", "Laplacian V2f"},
                {0, 1, 0, 1, -4, 1, 0, 1, 0},
                {"V = 5 (trunc(s / 5) − f)，s 为十字五点之和（s 是 5 的倍数时等于加权和）；显示 V + 127，限制在 0..255",
                 "V = 5 (trunc(s / 5) − f), s the sum of the cross of five (the weighted sum when s is a multiple "
                 "of 5); shows V + 127, limited to 0..255"}};
    case KernelOperation::LaplacianSharpened:
        // These weights are the identity minus the Laplacian's, which matches g = f − V only where
        // V equals the kernel sum.
        return {{"拉普拉斯 f-v2f", "Laplacian f-v2f"},
                {0, -1, 0, -1, 5, -1, 0, -1, 0},
                {"g = f − V，V = 5 (trunc(s / 5) − f)，s 为十字五点之和；限制在 0..255",
                 "g = f − V with V = 5 (trunc(s / 5) − f), s the sum of the cross of five; limited to 0..255"}};
    case KernelOperation::Emboss:
        return {{"浮雕", "emboss"},
                {0, 0, 0, 0, 1, 0, 0, 0, -1},
                {"g = |加权和 + 128|，限制在 255 以内", "g = |weighted sum + 128|, limited to 255"}};
    }
    // Reached only by a value outside the five named operations: it gives empty names and rule and
    // all-zero weights.
    return {};
}

OperationKernel LaplacianKernel(LaplacianResult result)
{
    // Any result other than LaplacianResult::Laplacian selects the f − V kernel.
    return KernelOf(result == LaplacianResult::Laplacian ? KernelOperation::Laplacian
                                                         : KernelOperation::LaplacianSharpened);
}

BilingualText GradientOperatorFormula(GradientOperator gradientOperator)
{
    // Any operator other than Roberts gets the horizontal-and-vertical formula.
    if (gradientOperator == GradientOperator::Roberts)
        return {"罗伯特：G = |f(x, y) − f(x+1, y+1)| + |f(x, y+1) − f(x+1, y)|，限制在 255 以内",
                "Roberts: G = |f(x, y) − f(x+1, y+1)| + |f(x, y+1) − f(x+1, y)|, limited to 255"};
    return {"水平垂直法：G = |f(x, y) − f(x, y+1)| + |f(x, y) − f(x+1, y)|，限制在 255 以内",
            "horizontal and vertical: G = |f(x, y) − f(x, y+1)| + |f(x, y) − f(x+1, y)|, limited to 255"};
}

BilingualText GradientMethodFormula(int method)
{
    switch (method) {
    case 2: return {"方法二：G ≥ T 时 g = G，否则 g = f", "method 2: g = G where G ≥ T, else g = f"};
    case 3: return {"方法三：G ≥ T 时 g = Lg，否则 g = G", "method 3: g = Lg where G ≥ T, else g = G"};
    case 4: return {"方法四：G ≥ T 时 g = G，否则 g = Lg", "method 4: g = G where G ≥ T, else g = Lg"};
    case 5:
        return {"方法五：红色 G ≥ T 时 g = Lg，否则 g = Lb；绿色和蓝色 G ≥ T 时 g = Lb，否则 g = Lg",
                "method 5: red g = Lg where G ≥ T, else Lb; green and blue g = Lb where G ≥ T, else Lg"};
    // Every method outside 2..5, zero and negative ones included, is described as method 1.
    default: return {"方法一：g = G", "method 1: g = G"};
    }
}
