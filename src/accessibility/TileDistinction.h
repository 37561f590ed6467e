#pragma once
// Whether two tile pictures can be told apart without relying on hue: the measure the art is held
// to, for the foods on the board and in the mission bars and for the modifiers drawn over them.
//
// A picture is what was drawn where the tile differs from its empty cell (its silhouette) and the
// colours seen there. Two pictures are apart, for one way of seeing, when
//
//     colourDistance / kColourScale + silhouetteDifference / kShapeScale >= 1
//
// and, whatever the colours, their silhouettes differ by at least kMinShapeDifference. So a pair
// of the same outline needs a CIEDE2000 of 10 between their mean colours, a pair of the same mean
// colour needs a third of their area not to overlap, and anything between trades one for the
// other; no pair may rely on colour alone.
#include <cstdint>
#include <vector>

#include "accessibility/ColourVision.h"

namespace accessibility {

inline constexpr double kColourScale = 10.0;         // CIEDE2000 of the mean colours
inline constexpr double kShapeScale = 0.3;           // 1 - intersection / union of the silhouettes
inline constexpr double kMinShapeDifference = 0.15;  // every pair, in every way of seeing

// A picture of `width` x `height` pixels: which pixels belong to the tile's drawing and their
// colours in linear light.
struct TilePicture {
    int width = 0, height = 0;
    std::vector<bool> drawn;
    std::vector<LinearRgb> colours;
};

// `tile` and `emptyCell` are RGBA frames of the same size, rows of `width` pixels; a pixel is part
// of the drawing when any channel differs from the empty cell's by more than `threshold`.
TilePicture pictureOf(const std::vector<std::uint8_t>& tile, const std::vector<std::uint8_t>& emptyCell, int width,
                      int height, int threshold = 24);

// 1 - |a and b| / |a or b| of the drawn pixels: 0 for the same silhouette, 1 for none shared.
double silhouetteDifference(const TilePicture& a, const TilePicture& b);
// The mean colour of the drawn pixels (averaged in linear light) as `vision` sees it.
Lab meanColour(const TilePicture& picture, Vision vision);

struct Separation {
    double colourDistance = 0;         // CIEDE2000
    double silhouetteDifference = 0;
    double score() const { return colourDistance / kColourScale + silhouetteDifference / kShapeScale; }
    bool apart() const { return score() >= 1.0 && silhouetteDifference >= kMinShapeDifference; }
};
Separation separation(const TilePicture& a, const TilePicture& b, Vision vision);

}  // namespace accessibility
