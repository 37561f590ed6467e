#pragma once
// Colour as different eyes see it, and how far apart two colours look: what the tests of the
// tiles' art measure, and nothing the game draws with.
//
// Colour-vision deficiency is simulated with the matrices of Machado, Oliveira and Fernandes
// (2009) at severity 1.0 (dichromacy: the strongest form), applied to linear RGB; greyscale is the
// relative luminance of Rec. 709 primaries (sRGB). Distances are CIEDE2000 (Sharma, Wu and
// Dalal's formulation) in CIELAB under D65.
#include <array>
#include <cstdint>

namespace accessibility {

// An sRGB colour with channels in 0..1 (gamma-encoded, as stored in pictures).
struct Srgb {
    double r = 0, g = 0, b = 0;
};
// Linear-light RGB, channels in 0..1.
struct LinearRgb {
    double r = 0, g = 0, b = 0;
};
struct Lab {
    double L = 0, a = 0, b = 0;
};

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia, Greyscale };
inline constexpr std::array<Vision, 5> kAllVisions = {Vision::Normal, Vision::Protanopia, Vision::Deuteranopia,
                                                      Vision::Tritanopia, Vision::Greyscale};
const char* visionName(Vision vision);

LinearRgb toLinear(Srgb colour);
Srgb toSrgb(LinearRgb colour);
Srgb fromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The colour as `vision` sees it, in linear light and clamped to 0..1.
LinearRgb simulate(Vision vision, LinearRgb colour);

// Relative luminance (WCAG's Y), 0 for black, 1 for white.
double relativeLuminance(LinearRgb colour);
// WCAG contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrastRatio(LinearRgb a, LinearRgb b);

Lab toLab(LinearRgb colour);
// CIEDE2000 colour difference, with kL = kC = kH = 1. About 1 is the smallest difference most
// people notice side by side; 10 and more read as different colours at a glance.
double ciede2000(const Lab& x, const Lab& y);

}  // namespace accessibility
