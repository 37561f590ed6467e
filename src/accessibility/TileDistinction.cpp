/*
 * Reduces a rendered tile to a silhouette and linear colours, then compares two such pictures by
 * mean colour and by overlap. Pictures are built first, and separation combines both measures for
 * one vision; only the colour part depends on that vision.
 */
#include "accessibility/TileDistinction.h"

#include <cstdlib>

namespace accessibility {

TilePicture pictureOf(const std::vector<std::uint8_t>& tile, const std::vector<std::uint8_t>& emptyCell, int width,
                      int height, int threshold) {
    TilePicture picture;
    picture.width = width;
    picture.height = height;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // A short buffer yields a picture with its size set but no pixels, which later counts as
    // nothing drawn.
    if (tile.size() < count * 4 || emptyCell.size() < count * 4) return picture;
    picture.drawn.resize(count);
    picture.colours.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &tile[i * 4];
        const std::uint8_t* q = &emptyCell[i * 4];
        bool differs = false;
        // Alpha is not compared, and a difference equal to the threshold does not count.
        for (int c = 0; c < 3; ++c) differs = differs || std::abs(int(p[c]) - int(q[c])) > threshold;
        picture.drawn[i] = differs;
        picture.colours[i] = toLinear(fromBytes(p[0], p[1], p[2]));
    }
    return picture;
}

double silhouetteDifference(const TilePicture& a, const TilePicture& b) {
    size_t both = 0, either = 0;
    for (size_t i = 0; i < a.drawn.size() && i < b.drawn.size(); ++i) {
        both += a.drawn[i] && b.drawn[i];
        either += a.drawn[i] || b.drawn[i];
    }
    // Two empty pictures count as identical. With 60 pixels shared out of 80 drawn in either, the
    // result is 0.25.
    return either == 0 ? 0.0 : 1.0 - static_cast<double>(both) / static_cast<double>(either);
}

Lab meanColour(const TilePicture& picture, Vision vision) {
    LinearRgb sum;
    size_t count = 0;
    for (size_t i = 0; i < picture.drawn.size(); ++i) {
        if (!picture.drawn[i]) continue;
        // Simulating before averaging matters, because clamping each pixel can change the mean.
        const LinearRgb seen = simulate(vision, picture.colours[i]);
        sum.r += seen.r, sum.g += seen.g, sum.b += seen.b;
        ++count;
    }
    // An empty picture gets Lab zero, the same as black.
    if (count == 0) return {};
    const double n = static_cast<double>(count);
    return toLab({sum.r / n, sum.g / n, sum.b / n});
}

Separation separation(const TilePicture& a, const TilePicture& b, Vision vision) {
    return {ciede2000(meanColour(a, vision), meanColour(b, vision)), silhouetteDifference(a, b)};
}

}  // namespace accessibility
