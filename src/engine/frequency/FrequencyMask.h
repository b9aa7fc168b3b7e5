#pragma once

// The painted spectrum mask: shapes (circle, ring, rectangle, brush) that
// remove or keep parts of the kept spectrum, their canonical text, the mask
// they make over a block, and the operation that multiplies the spectrum by
// it and shows the inverse FFT.
//
// Coordinates are those of the centred spectrum view: u to the right, v down,
// (0, 0) the zero frequency, so a w x h block spans u = -w/2 .. w - w/2 - 1 and
// v = -h/2 .. h - h/2 - 1; centred (u, v) is the kept entry
// ((u + w) mod w, (v + h) mod h). Every number of a shape is an integer.
//
// Each shape covers an entry by c in 0..1. Hard (soft = 0), c is 1 inside
// the shape, its border included, and 0 outside. With soft = n > 0, c is a
// Butterworth edge of order n, B(t) = 1 / (1 + t^n) of a squared ratio t:
//   circle    t = D^2 / r^2, D the distance from its centre;
//   ring      B(D^2 / outer^2) x B(inner^2 / D^2): inside the outer circle and
//             outside the inner one;
//   rectangle B(du^2 / a^2) x B(dv^2 / b^2), du, dv from its centre along each
//             axis and a, b its half sides (each side from one corner entry to
//             the other);
//   brush     t = D^2 / r^2, D the distance to the stroke (the segments
//             between its points in order, one point being a dot).
// A ratio x / 0 counts as +infinity for x > 0 and 0 for x = 0.
//
// Symmetric, a shape covers an entry by the larger of its c there and at the
// entry's conjugate partner (the point reflection through the zero
// frequency), so the mask is the same at both and the inverse of a real
// picture's spectrum stays real.
//
// The mask M of an entry: with no keep shape it starts at 1; with any, at the
// largest c of the keeps (0 where none covers it). Each remove shape then
// multiplies it by (1 - c), in the shapes' order. Each part of the entry is
// multiplied by M in double precision (no truncation): M = 1 keeps it exact,
// M = 0 clears it.

#include "engine/core/TextLanguage.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PictureStore;

enum class MaskShapeKind { Circle, Ring, Rectangle, Brush };
enum class MaskAction { Remove, Keep };

struct MaskPoint {
    int u = 0;
    int v = 0;
    bool operator==(const MaskPoint&) const = default;
};

// One shape: a circle has one point (its centre) and a radius, a ring one
// point, an inner and an outer radius, a rectangle two points (opposite
// corners, in either order), a brush a radius and one or more points.
struct MaskShape {
    MaskAction action = MaskAction::Remove;
    MaskShapeKind kind = MaskShapeKind::Circle;
    std::vector<MaskPoint> points{{0, 0}};
    int radius = 0;      // circle, brush; a ring's outer radius
    int innerRadius = 0; // ring
    bool operator==(const MaskShape&) const = default;
};

// The limits of a shape's numbers: a coordinate lies in -MaskCoordinateLimit ..
// MaskCoordinateLimit, a radius in 0 .. MaskCoordinateLimit; a list holds at
// most MaxMaskShapes shapes and a brush at most MaxBrushPoints points.
inline constexpr int MaskCoordinateLimit = 4096;
inline constexpr int MaxMaskShapes = 64;
inline constexpr int MaxBrushPoints = 512;
inline constexpr int MaxMaskSoftness = 20;

// Why a shapes text is refused: the shape (from 1; 0 for the list as a
// whole), the word it stumbled on, and the reason in both languages.
struct MaskShapesError {
    int shape = 0;
    std::string word;
    BilingualText reason;
    // "shape 2: ...", in the language.
    std::string Text(TextLanguage language) const;
};

struct MaskShapesParse {
    std::vector<MaskShape> shapes;
    std::optional<MaskShapesError> error;
};

// Reads a shapes text: shapes separated by ";", each
//   remove|keep circle U,V R
//   remove|keep ring U,V INNER OUTER
//   remove|keep rectangle U1,V1 U2,V2
//   remove|keep brush R U1,V1 [U2,V2 ...]
// with any blanks between words, decimal integers (a leading "-" for a
// negative coordinate). An empty text is an empty list.
MaskShapesParse ParseMaskShapes(std::string_view text);

// The canonical text of a list: the same words and order, one blank between
// words, "; " between shapes, numbers in plain decimal. ParseMaskShapes reads
// it back to the same list, and the text of that list is the same text.
std::string MaskShapesText(const std::vector<MaskShape>& shapes);
// One shape's canonical text.
std::string MaskShapeText(const MaskShape& shape);

// Symmetric: each shape also covers the conjugate partners of its entries.
enum class MaskSymmetry { Symmetric, OneSided };

struct FrequencyMaskParams {
    std::vector<MaskShape> shapes;
    int soft = 0; // 0 hard, n > 0 a Butterworth edge of order n
    MaskSymmetry symmetry = MaskSymmetry::Symmetric;
    bool Symmetric() const { return symmetry == MaskSymmetry::Symmetric; }
    bool operator==(const FrequencyMaskParams&) const = default;
};

// The centred coordinates of kept entry (u, v) of a w x h block, and back.
MaskPoint CentredEntry(int u, int v, int w, int h);
MaskPoint KeptEntry(MaskPoint centred, int w, int h);
// The conjugate partner of centred entry p in a w x h block.
MaskPoint ConjugatePartner(MaskPoint p, int w, int h);

// How much shape `shape` covers centred entry p of a w x h block, c in 0..1,
// without the symmetric partner.
double MaskCoverage(const MaskShape& shape, MaskPoint p, int soft);
// The same, with the partner when symmetric: what the mask uses.
double MaskShapeCoverage(const MaskShape& shape, MaskPoint p, int w, int h, int soft, bool symmetric);

// Whether the shape, drawn hard, covers at least one entry of a w x h block
// (a shape partly outside is clipped to the block; one wholly outside is
// refused by the operation).
bool ShapeMeetsBlock(const MaskShape& shape, int w, int h);
// The first shape (from 1) that meets no entry of the block, or 0.
int FirstShapeOutsideBlock(const std::vector<MaskShape>& shapes, int w, int h);

// The mask value at centred entry p, as the operation computes it.
double MaskValue(const FrequencyMaskParams& params, MaskPoint p, int w, int h);
// The mask of every entry of a w x h block, at the kept index u * h + v.
std::vector<double> MaskValues(const FrequencyMaskParams& params, int w, int h);

// Multiplies each part of every entry of the kept spectrum's block, in all
// three channels, by the mask (see above). The shapes must meet the block
// (FirstShapeOutsideBlock is 0): the command refuses them before.
void FrequencyMask(PictureStore& store, const FrequencyMaskParams& params);
// FrequencyMask, then Ifft2D, in one sweep: each line is masked just before
// the inverse reads it. The same spectrum and result.
void FrequencyMaskAndInverse(PictureStore& store, const FrequencyMaskParams& params);
// The result FrequencyMaskAndInverse shows, the kept spectrum left as it is.
void FrequencyMaskLook(PictureStore& store, const FrequencyMaskParams& params);
