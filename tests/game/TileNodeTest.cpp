// The tile node: its images for every type of code, the change of code, selection, the fall, the
// drop of a recycled tile and the grey look.
#include <gtest/gtest.h>

#include "TileFrames.h"
#include "game/TileNode.h"
#include "support/game/SceneFixture.h"
#include "content/TileCode.h"
#include "engine/Shader.h"
#include "widgets/WidgetBuilder.h"

using namespace tiletest;
using engine::Vec2;

namespace {

// Must equal the side passed to frameEntry in registerTileFrames, because the expected scales are
// a size in points divided by this number.
constexpr float kFrameSide = 16;  // the stand-in background and overlay frames

class TileNodeTest : public SceneFixture {
protected:
    // The base fixture goes first because creating the runtime clears the frame cache; frames
    // registered before it would be lost.
    void SetUp() override {
        SceneFixture::SetUp();
        registerTileFrames();
        provideShaderStandIns();
    }

    // Puts the tile at column 2, row 3. The position and size are set before initOptions, which
    // receives only the code and the grid cell, and the tests expect homePosition to match that
    // position.
    TileNode* makeTile(int tileClass) {
        TileNode* tile = WidgetBuilder<TileNode>::create()
                             .setBounds({0.5f, 0.5f}, cellCentre(2, 3), {kTileSize, kTileSize})
                             .addToParent(scene);
        tile->initOptions(tileClass, {2, 3});
        return tile;
    }

    static bool blinking(const TileNode* tile) {
        return tile->backgroundImage->getActionByTag(TileNode::kPoisonBlinkTag) != nullptr;
    }
    // A tile without an overlay has a null effectImage; it reads as "" here so that it compares
    // directly with the "" in the case tables.
    static std::string overlayOf(const TileNode* tile) {
        return tile->effectImage ? tile->effectImage->getImageName() : "";
    }
    // Returns a pointer so that "not grey" (null) stays distinct from a scale value. Check it for
    // null before reading through it.
    static const float* greyOf(const TileNode* tile) {
        const auto& state = tile->objectImage->getProgramState();
        return state ? state->getUniformFloat("u_color_scale") : nullptr;
    }
};

// In these tables the hundreds of a code choose the overlay and blink, and the last two digits
// choose the food: 231 and 331 both show rice, but only 231 blinks.
struct TypeCase {
    int tileClass;
    const char* picture;
    const char* overlay;  // "" for none
    bool blinks;
    // The last two digits of a poisoned code, so 231 gives 31; 0 for the other types.
    int poisonKind;
};
// GoogleTest finds this by argument lookup and uses it to name the failing case; without it the
// struct would print as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.tileClass; }

class TileTypeTest : public TileNodeTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(TileTypeTest, InitOptionsBuildsTheCell) {
    const TypeCase& c = GetParam();
    TileNode* tile = makeTile(c.tileClass);

    EXPECT_EQ(tile->tileClass, c.tileClass);
    // No time has passed since initOptions, so the tile itself is still fully transparent while
    // its background is already at 255.
    EXPECT_EQ(tile->getOpacity(), 0);
    EXPECT_FLOAT_EQ(tile->getScaleX(), 0.95f);
    EXPECT_FLOAT_EQ(tile->getScaleY(), 0.95f);
    EXPECT_EQ(tile->homePosition, cellCentre(2, 3));
    EXPECT_EQ(tile->gridPosition, Vec2(2, 3));
    EXPECT_FALSE(tile->selected);
    EXPECT_TRUE(tile->isActive);

    EXPECT_EQ(tile->backgroundImage->getImageName(), "bg.png");
    EXPECT_EQ(tile->backgroundImage->getPosition(), Vec2(kTileSize / 2, kTileSize / 2));
    // The background fills 95% of the cell: 83.2 * 0.95 / 16 = 4.94. The overlay below covers the
    // whole cell, 83.2 / 16 = 5.2.
    EXPECT_FLOAT_EQ(tile->backgroundImage->getScaleX(), kTileSize * 0.95f / kFrameSide);
    EXPECT_EQ(tile->backgroundImage->getOpacity(), 255);
    EXPECT_EQ(tile->objectImage->getImageName(), c.picture);
    EXPECT_FLOAT_EQ(tile->objectImage->getScaleX(), 0.8f);
    EXPECT_FLOAT_EQ(tile->objectImage->getScaleY(), 0.8f);

    EXPECT_EQ(overlayOf(tile), c.overlay);
    if (tile->effectImage) {
        EXPECT_EQ(tile->effectImage->getOpacity(), 160);
        EXPECT_EQ(tile->effectImage->getParent(), tile);
        EXPECT_FLOAT_EQ(tile->effectImage->getScaleX(), kTileSize / kFrameSide);
    }
    EXPECT_EQ(blinking(tile), c.blinks);
    EXPECT_EQ(tile->poisonKind, c.poisonKind);
}

INSTANTIATE_TEST_SUITE_P(EveryType, TileTypeTest,
                         ::testing::Values(TypeCase{0, "apple.png", "", false, 0},
                                           TypeCase{124, "tomato.png", "effectRotten.png", false, 0},
                                           TypeCase{231, "rice.png", "recycle.png", true, 31},
                                           TypeCase{331, "rice.png", "", false, 0}));

// The fade is linear, so a quarter second from 255 towards 10 gives 132.5, hence the tolerance of
// 1. The samples fall at 0.25, 0.5, 1.0 and 1.5 seconds, covering one full cycle and the start of
// the next.
TEST_F(TileNodeTest, PoisonedBackgroundBlinksBetween10And255HalfASecondEachWay) {
    TileNode* tile = makeTile(231);
    runtime.step(0.25);
    EXPECT_NEAR(tile->backgroundImage->getOpacity(), 132, 1);
    runtime.step(0.25);
    EXPECT_NEAR(tile->backgroundImage->getOpacity(), 10, 1);
    runtime.step(0.5);
    EXPECT_NEAR(tile->backgroundImage->getOpacity(), 255, 1);
    runtime.step(0.5);
    EXPECT_NEAR(tile->backgroundImage->getOpacity(), 10, 1);
}

struct ChangeCase {
    int from;
    int to;
    const char* overlay;  // after the change
};
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.from << " to " << c.to; }

class TileChangeTest : public TileNodeTest, public ::testing::WithParamInterface<ChangeCase> {};

// The half second after the change is long enough for the new picture and overlay to be in place.
// The blink is compared with isPoisoned for the new code, so a blink left over from the old one
// fails the test.
TEST_P(TileChangeTest, TheOverlayFollowsTheNewType) {
    const ChangeCase& c = GetParam();
    TileNode* tile = makeTile(c.from);
    runtime.step(0.3);  // the blink of a poisoned start is under way
    tile->changeTileClass(c.to);
    runtime.step(0.5);
    EXPECT_EQ(overlayOf(tile), c.overlay);
    EXPECT_EQ(blinking(tile), tilecode::isPoisoned(c.to));
    // After 0.3 seconds the blink has brought the background down to about 255 - 245 * 0.6 = 108.
    // Merely stopping it would leave the cell dim, so the change must also restore 255.
    if (!blinking(tile)) {
        EXPECT_EQ(tile->backgroundImage->getOpacity(), 255);
    }
}

// A change to 324 leaves the overlay as it was: 124 keeps its rotten picture, while 0 still has
// none. The other targets set or remove the overlay to suit their own type.
INSTANTIATE_TEST_SUITE_P(Overlays, TileChangeTest,
                         ::testing::Values(ChangeCase{124, 24, ""}, ChangeCase{124, 324, "effectRotten.png"},
                                           ChangeCase{0, 324, ""}, ChangeCase{231, 31, ""},
                                           ChangeCase{24, 124, "effectRotten.png"}, ChangeCase{124, 205, "recycle.png"},
                                           ChangeCase{231, 124, "effectRotten.png"}));

// The code changes at once, but the picture and poisonKind wait for the swap, which comes between
// 0.1 and 0.25 seconds. Until then tileClass is 224 while the tile still shows an apple. The grey
// look goes immediately.
TEST_F(TileNodeTest, ChangeTileClassSwapsThePictureInTheMiddleOfTheFade) {
    TileNode* tile = makeTile(0);
    tile->blur();
    tile->changeTileClass(224);
    EXPECT_EQ(tile->tileClass, 224);
    EXPECT_EQ(greyOf(tile), nullptr);
    runtime.step(0.1);
    EXPECT_EQ(tile->objectImage->getImageName(), "apple.png");
    EXPECT_EQ(tile->poisonKind, 0);
    runtime.step(0.15);
    EXPECT_EQ(tile->objectImage->getImageName(), "tomato.png");
    EXPECT_EQ(tile->poisonKind, 24);
    runtime.step(0.3);
    EXPECT_EQ(tile->getOpacity(), 255);
    EXPECT_FLOAT_EQ(tile->objectImage->getScaleX(), 0.8f);
}

// Each call is made twice to show that repeating the current state does nothing: the sound count
// stays at 1, and deselecting adds no sound. The picture grows from 0.8 to 1.05 and shrinks back,
// each within 0.1 seconds.
TEST_F(TileNodeTest, SelectingPlaysTheSoundOnceAndLiftsThePictureInItsOwnColoursOverAGlowingCell) {
    TileNode* tile = makeTile(0);
    tile->setSelected(true);
    tile->setSelected(true);
    EXPECT_TRUE(tile->selected);
    EXPECT_EQ(playedCount("tile.mp3"), 1u);
    EXPECT_EQ(tile->backgroundImage->getImageName(), "bg_selected.png");
    EXPECT_EQ(tile->objectImage->getProgramState(), nullptr) << "a selected food must not be shaded";
    runtime.step(0.1);
    EXPECT_FLOAT_EQ(tile->objectImage->getScaleX(), 1.05f);

    tile->setSelected(false);
    tile->setSelected(false);
    EXPECT_FALSE(tile->selected);
    EXPECT_EQ(playedCount("tile.mp3"), 1u);
    EXPECT_EQ(tile->backgroundImage->getImageName(), "bg.png");
    EXPECT_EQ(greyOf(tile), nullptr);
    runtime.step(0.1);
    EXPECT_FLOAT_EQ(tile->objectImage->getScaleX(), 0.8f);
}

// Hiding clears the selected flag but keeps the selected background, unlike setSelected(false), so
// the glow fades out with the tile.
TEST_F(TileNodeTest, HideSpriteClearsTheFlagAndFadesTheTileWithItsPictures) {
    TileNode* tile = makeTile(100);  // rotten: an overlay too
    runtime.step(0.5);
    tile->setSelected(true);
    // The tile starts at opacity 0, so it is made opaque here; otherwise the check for 0 after
    // hiding would prove nothing.
    tile->setOpacity(255);
    tile->hideSprite();
    EXPECT_FALSE(tile->selected);
    EXPECT_EQ(tile->backgroundImage->getImageName(), "bg_selected.png");
    runtime.step(0.1);
    EXPECT_EQ(tile->getOpacity(), 0);
    EXPECT_EQ(tile->objectImage->getOpacity(), 0);
    EXPECT_EQ(tile->backgroundImage->getOpacity(), 0);
    ASSERT_NE(tile->effectImage, nullptr);
    EXPECT_EQ(tile->effectImage->getOpacity(), 0);

    // Code 112 is rotten as well, so the overlay must come back, and to its own 160 rather than to
    // 255.
    tile->changeTileClass(112);
    runtime.step(0.25);
    EXPECT_EQ(tile->objectImage->getOpacity(), 255) << "a change of code shows the tile again";
    EXPECT_EQ(tile->backgroundImage->getOpacity(), 255);
    EXPECT_EQ(tile->effectImage->getOpacity(), 160);
}

// homePosition and gridPosition take the target at once, while the node needs 0.15 seconds to get
// there. Half of that time must bring it to the midpoint, which holds only for a fall at constant
// speed.
TEST_F(TileNodeTest, MoveDownFallsIntoTheLowerCellIn015Seconds) {
    TileNode* tile = makeTile(0);
    tile->moveDown(cellCentre(2, 0), {2, 0});
    EXPECT_EQ(tile->homePosition, cellCentre(2, 0));
    EXPECT_EQ(tile->gridPosition, Vec2(2, 0));
    runtime.step(0.075);
    EXPECT_NEAR(tile->getPositionY(), (cellCentre(2, 0).y + cellCentre(2, 3).y) / 2, 0.5);
    runtime.step(0.075);
    EXPECT_EQ(tile->getPosition(), cellCentre(2, 0));
}

class TileRebornTest : public TileNodeTest, public ::testing::WithParamInterface<int> {};

// The tile starts out poisoned and selected so that the checks also prove that rebornForPlace
// clears the blink and the glow. Unlike changeTileClass, it swaps the picture and overlay
// immediately, before any frame runs.
TEST_P(TileRebornTest, ARecycledTileDropsFromOneHeightPerRowAboveTheTopRow) {
    const int row = GetParam();
    TileNode* tile = makeTile(231);
    tile->setSelected(true);
    const Vec2 cell = cellCentre(2, row);
    tile->rebornForPlace(cell, Vec2(2, static_cast<float>(row)), 124);

    EXPECT_EQ(tile->tileClass, 124);
    EXPECT_EQ(tile->homePosition, cell);
    EXPECT_EQ(tile->gridPosition, Vec2(2, static_cast<float>(row)));
    EXPECT_EQ(tile->objectImage->getImageName(), "tomato.png");
    EXPECT_EQ(overlayOf(tile), "effectRotten.png");
    EXPECT_FALSE(blinking(tile));
    EXPECT_EQ(tile->backgroundImage->getImageName(), "bg.png");
    EXPECT_EQ(greyOf(tile), nullptr);

    // A frame of zero length lets the drop set its starting point without moving on from it.
    runtime.frame(0);
    EXPECT_FLOAT_EQ(tile->getPositionX(), cell.x);
    // The height is counted in tile sizes, not cell steps, and grows as the row number falls: row
    // 0 starts 5 * 83.2 = 416 points further above its cell than row 5 does.
    EXPECT_FLOAT_EQ(tile->getPositionY(), cell.y + kTileSize * static_cast<float>(board::kSide - row));
    runtime.step(0.2);
    EXPECT_EQ(tile->getPosition(), cell);
    EXPECT_EQ(tile->getOpacity(), 1);
    EXPECT_FLOAT_EQ(tile->objectImage->getScaleX(), 0.8f);
}

INSTANTIATE_TEST_SUITE_P(Rows, TileRebornTest, ::testing::Values(0, 3, 5));

TEST_F(TileNodeTest, BlurGreysThePictureAndRemoveBlurTakesItBack) {
    TileNode* tile = makeTile(12);
    tile->blur();
    // An assertion that ends the test, since the next line reads through the pointer.
    ASSERT_NE(greyOf(tile), nullptr);
    EXPECT_FLOAT_EQ(*greyOf(tile), 0.6f);
    tile->removeBlur();
    EXPECT_EQ(greyOf(tile), nullptr);
}

// A change of code still fading when the tile is recycled or changed again must not put back the
// overlay, blink or poisonKind of the code it was started with.
TEST_F(TileNodeTest, AChangeUnderWayShowsTheCodeTheTileHoldsWhenItLands) {
    // The first tile is recycled one frame into its change to 205; the second is changed again
    // before any frame runs. Both leave a pending poisoned code that must not land: codes 3 and
    // 124 have no blink, and 3 has no overlay either.
    TileNode* recycled = makeTile(0);
    recycled->changeTileClass(205);
    runtime.frame();
    recycled->rebornForPlace(cellCentre(2, 5), {2, 5}, 3);
    TileNode* changedTwice = makeTile(0);
    changedTwice->changeTileClass(205);
    changedTwice->changeTileClass(124);
    runtime.step(0.5);

    EXPECT_EQ(recycled->objectImage->getImageName(), "cheese.png");
    EXPECT_EQ(overlayOf(recycled), "");
    EXPECT_FALSE(blinking(recycled));
    EXPECT_EQ(recycled->poisonKind, 0);
    EXPECT_EQ(changedTwice->objectImage->getImageName(), "tomato.png");
    EXPECT_EQ(overlayOf(changedTwice), "effectRotten.png");
    EXPECT_FALSE(blinking(changedTwice));
}

// If both moves kept running, the longer drop would finish last and leave the tile at row 5 while
// homePosition said row 1. Half a second outlasts both, so the final position shows which one won.
TEST_F(TileNodeTest, ANewerMoveReplacesTheOneUnderWay) {
    TileNode* tile = makeTile(0);
    tile->rebornForPlace(cellCentre(2, 5), {2, 5}, 0);
    runtime.frame();
    tile->moveDown(cellCentre(2, 1), {2, 1});  // shorter than the drop it interrupts
    runtime.step(0.5);
    EXPECT_EQ(tile->getPosition(), cellCentre(2, 1));
    EXPECT_EQ(tile->homePosition, cellCentre(2, 1));
}

}  // namespace
