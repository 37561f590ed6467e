// The colour maths the art is measured with, against published figures: CIEDE2000 against Sharma,
// Wu and Dalal's test pairs (the ones that catch the usual slips: the rotation term in the blues,
// near-neutral and near-black colours), Machado's matrices on the primaries,
// and WCAG's contrast ratio.
#include <gtest/gtest.h>

#include "accessibility/ColourVision.h"

using namespace accessibility;

namespace {

struct DeltaCase {
    Lab x, y;
    double expected;
};

TEST(ColourVision, Ciede2000MatchesTheReferencePairs) {
    const DeltaCase cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},     // pair 1: blue, rotation term
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},                 // pair 7: from a neutral
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},              // pair 17: large difference
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},  // pair 25
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},        // pair 34: near black
    };
    for (const DeltaCase& c : cases) {
        EXPECT_NEAR(ciede2000(c.x, c.y), c.expected, 1e-4) << c.expected;
        EXPECT_NEAR(ciede2000(c.y, c.x), c.expected, 1e-4) << "symmetric, " << c.expected;
    }
    EXPECT_EQ(ciede2000({40, 10, -5}, {40, 10, -5}), 0.0);
}

TEST(ColourVision, LabOfWhiteBlackAndRed) {
    const Lab white = toLab({1, 1, 1});
    EXPECT_NEAR(white.L, 100.0, 0.01);
    EXPECT_NEAR(white.a, 0.0, 0.01);
    EXPECT_NEAR(white.b, 0.0, 0.01);
    EXPECT_NEAR(toLab({0, 0, 0}).L, 0.0, 1e-9);
    const Lab red = toLab(toLinear({1, 0, 0}));
    EXPECT_NEAR(red.L, 53.24, 0.02);
    EXPECT_NEAR(red.a, 80.09, 0.05);
    EXPECT_NEAR(red.b, 67.20, 0.05);
}

TEST(ColourVision, SimulationsKeepNeutralsAndMergeTheConfusedPairs) {
    // Each matrix row sums to 1: greys stay grey for every eye.
    for (Vision vision : kAllVisions) {
        const LinearRgb grey = simulate(vision, {0.4, 0.4, 0.4});
        EXPECT_NEAR(grey.r, 0.4, 1e-5) << visionName(vision);
        EXPECT_NEAR(grey.g, 0.4, 1e-5) << visionName(vision);
        EXPECT_NEAR(grey.b, 0.4, 1e-5) << visionName(vision);
    }
    const LinearRgb red = simulate(Vision::Protanopia, {1, 0, 0});
    EXPECT_NEAR(red.r, 0.152286, 1e-6);
    EXPECT_NEAR(red.g, 0.114503, 1e-6);
    EXPECT_EQ(red.b, 0.0);  // -0.003882, clamped

    // Red against green, blue against green: each eye loses the pair of its missing cone.
    auto distance = [](Vision vision, LinearRgb a, LinearRgb b) {
        return ciede2000(toLab(simulate(vision, a)), toLab(simulate(vision, b)));
    };
    const LinearRgb reddish = toLinear({0.8, 0.3, 0.2}), greenish = toLinear({0.45, 0.5, 0.15});
    const double seen = distance(Vision::Normal, reddish, greenish);
    EXPECT_LT(distance(Vision::Protanopia, reddish, greenish), seen / 2);
    EXPECT_LT(distance(Vision::Deuteranopia, reddish, greenish), seen / 2);
    const LinearRgb blue = toLinear({0.2, 0.4, 0.8}), green = toLinear({0.2, 0.6, 0.5});
    EXPECT_LT(distance(Vision::Tritanopia, blue, green), distance(Vision::Normal, blue, green) / 2);

    const LinearRgb grey = simulate(Vision::Greyscale, toLinear({0.8, 0.3, 0.2}));
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
    EXPECT_NEAR(grey.r, relativeLuminance(toLinear({0.8, 0.3, 0.2})), 1e-12);
}

TEST(ColourVision, ContrastRatio) {
    EXPECT_NEAR(contrastRatio({0, 0, 0}, {1, 1, 1}), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio({1, 1, 1}, {1, 1, 1}), 1.0, 1e-9);
    // #767676 on white is the lightest grey that passes 4.5:1.
    const LinearRgb grey = toLinear(fromBytes(0x76, 0x76, 0x76));
    EXPECT_NEAR(contrastRatio(grey, {1, 1, 1}), 4.54, 0.01);
}

}  // namespace
