// The foods and modifiers of the real atlas, drawn as the board draws them (tile nodes on the GL
// renderer, offscreen), must stay apart for players who see colour differently: every pair of
// food kinds, and each food plain, rotten and poisoned, under normal vision, protanopia,
// deuteranopia and tritanopia (Machado 2009, severity 1) and in greyscale, by the measure of
// accessibility/TileDistinction.h. The mission bars and dialogs show the same frames.
//
// Prints the closest pair of each way of seeing, so a change of art that brings two kinds nearer
// shows in the log, and keeps the drawn kinds as every eye sees them among the render artefacts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "accessibility/ColourVision.h"
#include "accessibility/TileDistinction.h"
#include "content/TileCode.h"
#include "content/convertenum.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"
#include "game/CellLayout.h"
#include "game/TileNode.h"
#include "render/RenderFixture.h"
#include "settings/PlayerSettings.h"
#include "widgets/WidgetBuilder.h"

using namespace accessibility;

namespace {

// One cell of the test grid, in whole pixels, so every cell's pixels line up with the empty one.
constexpr int kPitch = 100;
constexpr int kColumns = 5;

std::vector<int> foodKinds() {
    std::vector<int> kinds;
    for (const std::string& name : convertenum::gameDynamicObjectTypeVector()) {
        kinds.push_back(convertenum::getDynamicObjectClass(name));
    }
    return kinds;
}

std::string nameOf(int code) {
    std::string name = convertenum::getDynamicObjectFromClass(tilecode::kind(code));
    if (tilecode::isRotten(code)) return "rotten " + name;
    if (tilecode::isPoisoned(code)) return "poisoned " + name;
    return name;
}

class TileColourTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        engine::FileUtils::getInstance().setSearchPaths({"res/md/", "res/"});
        auto& frames = engine::SpriteFrameCache::getInstance();
        for (const char* sheet : {"sheets/foods.plist", "sheets/foods2.plist", "sheets/veggies.plist"}) {
            ASSERT_TRUE(frames.addSpriteFramesWithFile(sheet)) << sheet;
        }
    }

    TileNode* addTile(int slot, int code) {
        const float side = board::cellLayout(kDesignSize.width).tileSize;
        const engine::Vec2 centre{static_cast<float>(slot % kColumns * kPitch + kPitch / 2),
                                  kDesignSize.height - static_cast<float>(slot / kColumns * kPitch + kPitch / 2)};
        TileNode* tile = WidgetBuilder<TileNode>::create().setBounds({0.5f, 0.5f}, centre, {side, side}).addToParent(scene());
        tile->initOptions(code, {0, 0});
        return tile;
    }

    static std::vector<std::uint8_t> cellPixels(const rendertest::Image& frame, int slot) {
        std::vector<std::uint8_t> cell;
        const int x0 = slot % kColumns * kPitch, y0 = slot / kColumns * kPitch;
        for (int y = y0; y < y0 + kPitch; ++y) {
            const auto row = frame.pixels.begin() + (static_cast<ptrdiff_t>(y) * frame.width + x0) * 4;
            cell.insert(cell.end(), row, row + kPitch * 4);
        }
        return cell;
    }

    // Draws the tiles of `codes` and an empty cell (a tile whose food is hidden), and returns each
    // tile's picture against the empty cell. Keeps the frame as every eye sees it.
    std::map<int, TilePicture> draw(const std::vector<int>& codes, const std::string& artefact) {
        scene()->removeAllChildren();
        for (size_t i = 0; i < codes.size(); ++i) addTile(static_cast<int>(i), codes[i]);
        const int emptySlot = static_cast<int>(codes.size());
        addTile(emptySlot, 0)->objectImage->setVisible(false);
        const rendertest::Image frame = RenderTest::draw();
        saveSimulated(frame, artefact);
        const std::vector<std::uint8_t> empty = cellPixels(frame, emptySlot);
        std::map<int, TilePicture> pictures;
        for (size_t i = 0; i < codes.size(); ++i) {
            pictures[codes[i]] = pictureOf(cellPixels(frame, static_cast<int>(i)), empty, kPitch, kPitch);
        }
        return pictures;
    }

    static void saveSimulated(const rendertest::Image& frame, const std::string& artefact) {
        for (Vision vision : kAllVisions) {
            rendertest::Image seen = frame;
            for (size_t i = 0; i + 3 < seen.pixels.size(); i += 4) {
                const Srgb out = toSrgb(simulate(vision, toLinear(fromBytes(seen.pixels[i], seen.pixels[i + 1], seen.pixels[i + 2]))));
                seen.pixels[i] = static_cast<std::uint8_t>(out.r * 255 + 0.5);
                seen.pixels[i + 1] = static_cast<std::uint8_t>(out.g * 255 + 0.5);
                seen.pixels[i + 2] = static_cast<std::uint8_t>(out.b * 255 + 0.5);
            }
            rendertest::saveArtefact(seen, artefact + "-" + visionName(vision));
        }
    }

    // Every pair of `pairs` apart in every way of seeing; prints the closest of each.
    static void expectApart(const std::map<int, TilePicture>& pictures, const std::vector<std::pair<int, int>>& pairs,
                            const char* what) {
        for (Vision vision : kAllVisions) {
            Separation closest{1e9, 1e9};
            std::string closestPair, leastShapePair;
            double leastShape = 1e9;
            for (const auto& [a, b] : pairs) {
                const Separation s = separation(pictures.at(a), pictures.at(b), vision);
                const std::string pair = nameOf(a) + " / " + nameOf(b);
                EXPECT_TRUE(s.apart()) << what << ", " << visionName(vision) << ": " << pair << " CIEDE2000 "
                                       << s.colourDistance << ", silhouette " << s.silhouetteDifference;
                if (s.score() < closest.score()) closest = s, closestPair = pair;
                if (s.silhouetteDifference < leastShape) leastShape = s.silhouetteDifference, leastShapePair = pair;
            }
            std::printf("[tile colours] %s, %-12s closest %s: score %.2f (CIEDE2000 %.1f, silhouette %.3f); "
                        "least silhouette difference %.3f (%s)\n",
                        what, visionName(vision), closestPair.c_str(), closest.score(), closest.colourDistance,
                        closest.silhouetteDifference, leastShape, leastShapePair.c_str());
        }
    }
};

TEST_F(TileColourTest, EveryPairOfFoodsReadsApartInEveryWayOfSeeing) {
    const std::vector<int> kinds = foodKinds();
    ASSERT_EQ(kinds.size(), 28u);
    const auto pictures = draw(kinds, "tile-foods");
    for (int kind : kinds) {
        const TilePicture& p = pictures.at(kind);
        ASSERT_GT(std::count(p.drawn.begin(), p.drawn.end(), true), kPitch * kPitch / 20) << nameOf(kind) << " drew nothing";
    }
    std::vector<std::pair<int, int>> pairs;
    for (size_t i = 0; i < kinds.size(); ++i) {
        for (size_t j = i + 1; j < kinds.size(); ++j) pairs.emplace_back(kinds[i], kinds[j]);
    }
    expectApart(pictures, pairs, "foods");
}

TEST_F(TileColourTest, RottenAndPoisonedReadApartFromPlainAndFromEachOther) {
    // The overlays cover the whole cell: a grid of one kind at a time in its three looks.
    std::vector<int> codes;
    std::vector<std::pair<int, int>> pairs;
    for (int kind : foodKinds()) {
        const int rotten = tilecode::make(kind, tilecode::Modifier::ROTTEN);
        const int poisoned = tilecode::make(kind, tilecode::Modifier::POISONED);
        codes.insert(codes.end(), {kind, rotten, poisoned});
        pairs.insert(pairs.end(), {{kind, rotten}, {kind, poisoned}, {rotten, poisoned}});
    }
    // 84 tiles: two grids.
    const size_t half = codes.size() / 2 / 3 * 3;
    auto pictures = draw({codes.begin(), codes.begin() + static_cast<ptrdiff_t>(half)}, "tile-modifiers-1");
    pictures.merge(draw({codes.begin() + static_cast<ptrdiff_t>(half), codes.end()}, "tile-modifiers-2"));
    expectApart(pictures, pairs, "modifiers");
}

TEST_F(TileColourTest, SymbolsFollowTheChoiceAndTheCodeAndDifferInShape) {
    settings::PlayerSettings choices;
    choices.tileSymbols = true;
    settings::store(choices);
    const std::vector<int> kinds = foodKinds();
    scene()->removeAllChildren();
    TileNode* tile = addTile(0, 24);
    EXPECT_TRUE(tile->symbolImage->isVisible());
    EXPECT_EQ(tile->symbolImage->getImageName(), "symbol_tomato.png");
    tile->rebornForPlace(tile->getPosition(), {0, 0}, 231);
    EXPECT_EQ(tile->symbolImage->getImageName(), "symbol_rice.png");
    settings::store({});
    tile->refreshSymbol();
    EXPECT_FALSE(tile->symbolImage->isVisible());

    // The badges alone, as the colour-blind and greyscale see them: every pair by its outline.
    choices.tileSymbols = true;
    settings::store(choices);
    auto pictures = draw(kinds, "tile-symbols");
    settings::store({});
    for (auto& [kind, picture] : pictures) {
        // Only the badge's corner: the food was measured above.
        const int from = static_cast<int>(kPitch * 0.55f);
        for (int y = 0; y < kPitch; ++y) {
            for (int x = 0; x < kPitch; ++x) {
                if (x < from || y < from) picture.drawn[static_cast<size_t>(y * kPitch + x)] = false;
            }
        }
    }
    double least = 1;
    std::string leastPair;
    for (size_t i = 0; i < kinds.size(); ++i) {
        for (size_t j = i + 1; j < kinds.size(); ++j) {
            const double d = silhouetteDifference(pictures.at(kinds[i]), pictures.at(kinds[j]));
            if (d < least) least = d, leastPair = nameOf(kinds[i]) + " / " + nameOf(kinds[j]);
        }
    }
    std::printf("[tile colours] symbols: least difference of the badge corner %.3f (%s)\n", least, leastPair.c_str());
    EXPECT_GE(least, 0.05) << leastPair;
}

}  // namespace
