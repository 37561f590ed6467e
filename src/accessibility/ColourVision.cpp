/*
 * Converts colours between encoded sRGB, linear light and CIELAB, shows them as a given vision
 * sees them, and measures how far apart two of them are. A pixel usually travels from bytes to
 * sRGB, to linear light, through the simulation, then to Lab for the distance; luminance and
 * contrast are taken from linear light directly. The matrices and weights hold only for linear
 * values, so decoding has to come first. The functions share constants but no mutable state.
 */
#include "accessibility/ColourVision.h"

#include <algorithm>
#include <cmath>

namespace accessibility {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

// Machado 2009, severity 1.0.
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                                 {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};

constexpr double kPi = 3.14159265358979323846;

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Each matrix row sums to about 1, so greys pass through nearly unchanged. Saturated colours can
// leave the range, hence the clamp: pure red under kTritanopia gives 1.2555, -0.0784, 0.0047 and
// comes back as 1, 0, 0.0047.
LinearRgb apply(const Matrix& m, LinearRgb c) {
    return {clamp01(m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b),
            clamp01(m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b),
            clamp01(m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b)};
}

double decode(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double encode(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055; }

// The straight part replaces the cube root near zero, where its slope is unbounded. The two meet
// at kEpsilon: kKappa * kEpsilon is 8, and (8 + 16) / 116 equals the cube root, 6/29.
double labCurve(double t) {
    constexpr double kEpsilon = 216.0 / 24389.0, kKappa = 24389.0 / 27.0;
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

double degrees(double radians) { return radians * 180.0 / kPi; }
double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

const char* visionName(Vision vision) {
    switch (vision) {
        case Vision::Normal: return "normal";
        case Vision::Protanopia: return "protanopia";
        case Vision::Deuteranopia: return "deuteranopia";
        case Vision::Tritanopia: return "tritanopia";
        case Vision::Greyscale: return "greyscale";
    }
    return "?";
}

LinearRgb toLinear(Srgb c) { return {decode(c.r), decode(c.g), decode(c.b)}; }
Srgb toSrgb(LinearRgb c) { return {encode(clamp01(c.r)), encode(clamp01(c.g)), encode(clamp01(c.b))}; }
Srgb fromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return {r / 255.0, g / 255.0, b / 255.0}; }

LinearRgb simulate(Vision vision, LinearRgb c) {
    switch (vision) {
        case Vision::Normal: return {clamp01(c.r), clamp01(c.g), clamp01(c.b)};
        case Vision::Protanopia: return apply(kProtanopia, c);
        case Vision::Deuteranopia: return apply(kDeuteranopia, c);
        case Vision::Tritanopia: return apply(kTritanopia, c);
        case Vision::Greyscale: {
            const double y = clamp01(relativeLuminance(c));
            return {y, y, y};
        }
    }
    // Reached only by a value outside the enumerators; such a colour comes back unclamped.
    return c;
}

double relativeLuminance(LinearRgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

double contrastRatio(LinearRgb a, LinearRgb b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    // The 0.05 keeps the divisor above zero for black, and max over min makes the argument order
    // irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Lab toLab(LinearRgb c) {
    // sRGB to XYZ (D65), then to CIELAB against the D65 white.
    const double x = 0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b;
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = 0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b;
    // Dividing by the white point makes linear white give 1 on all three axes, so it lands at L
    // 100 with a and b near 0.
    const double fx = labCurve(x / 0.95047), fy = labCurve(y / 1.0), fz = labCurve(z / 1.08883);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

double ciede2000(const Lab& x, const Lab& y) {
    const double c1 = std::hypot(x.a, x.b), c2 = std::hypot(y.a, y.b);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // Stretches a for colours near grey: g is 0.5 at zero chroma and falls towards 0 as the mean
    // chroma grows well past 25.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = (1.0 + g) * x.a, a2 = (1.0 + g) * y.a;
    const double c1p = std::hypot(a1, x.b), c2p = std::hypot(a2, y.b);
    auto hue = [](double b, double a) {
        if (a == 0 && b == 0) return 0.0;
        const double h = degrees(std::atan2(b, a));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1 = hue(x.b, a1), h2 = hue(y.b, a2);

    const double dL = y.L - x.L;
    const double dC = c2p - c1p;
    double dh = 0;
    // A grey has no hue, so the hue difference stays 0 when either chroma is 0.
    if (c1p * c2p != 0) {
        dh = h2 - h1;
        // Takes the short way round the circle: hues 350 and 10 differ by -340, which becomes 20.
        if (dh > 180) dh -= 360;
        else if (dh < -180) dh += 360;
    }
    const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dh / 2.0));

    const double lMean = (x.L + y.L) / 2.0;
    const double cMeanP = (c1p + c2p) / 2.0;
    // With a grey on one side its hue is 0, so the plain sum is the other colour's hue.
    double hMean = h1 + h2;
    if (c1p * c2p != 0) {
        if (std::fabs(h1 - h2) <= 180) hMean = (h1 + h2) / 2.0;
        else hMean = (h1 + h2 < 360) ? (h1 + h2 + 360) / 2.0 : (h1 + h2 - 360) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean)) +
                     0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cMeanP7 = std::pow(cMeanP, 7.0);
    const double rC = 2.0 * std::sqrt(cMeanP7 / (cMeanP7 + std::pow(25.0, 7.0)));
    const double lOff = std::pow(lMean - 50.0, 2.0);
    const double sL = 1.0 + 0.015 * lOff / std::sqrt(20.0 + lOff);
    const double sC = 1.0 + 0.045 * cMeanP;
    const double sH = 1.0 + 0.015 * cMeanP * t;
    // Couples chroma and hue differences, mainly around hue 275, where dTheta peaks at 30 degrees.
    const double rT = -std::sin(radians(2.0 * dTheta)) * rC;
    const double l = dL / sL, c = dC / sC, h = dH / sH;
    return std::sqrt(l * l + c * c + h * h + rT * c * h);
}

}  // namespace accessibility
