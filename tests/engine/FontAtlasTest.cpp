// Glyph pages of a real font: coverage only, one byte a pixel, packed without overlap, and a
// second page once the first is full.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Font.h"
#include "engine/Texture.h"

namespace {
using namespace engine;

constexpr const char* kFont = "res/fonts/segoeuib.ttf";

TEST(FontAtlasTest, EveryGlyphsInkLiesInsideItsOwnRectangleOnAPageOfOneBytePixels) {
    ASSERT_TRUE(FileUtils::getInstance().isFileExist(kFont)) << "the generated art has no " << kFont;
    FontAtlas* atlas = FontCache::getInstance().getAtlas(kFont, 40);
    ASSERT_TRUE(atlas->hasOutlines());
    std::vector<const GlyphInfo*> drawn;
    // Latin with its extensions: more glyphs than one page of this size holds.
    for (char32_t c = 0x21; c < 0x250; ++c) {
        const GlyphInfo& glyph = atlas->getGlyph(c);
        if (glyph.page >= 0) drawn.push_back(&glyph);
    }
    ASSERT_GT(drawn.size(), 300u);
    ASSERT_GE(atlas->pageCount(), 2u);

    const int side = atlas->getPageSide();
    EXPECT_LT(side, 1024) << "a 40 pixel font needs no page of the largest size";
    for (size_t p = 0; p < atlas->pageCount(); ++p) {
        const Texture2D& page = *atlas->getPage(static_cast<int>(p));
        ASSERT_EQ(page.getPixelFormat(), PixelFormat::A8);
        ASSERT_EQ(page.pixels().size(), static_cast<size_t>(side) * static_cast<size_t>(side));
        // Mark every pixel some glyph owns; two owners would be an overlap.
        std::vector<int> owner(page.pixels().size(), -1);
        for (size_t g = 0; g < drawn.size(); ++g) {
            if (drawn[g]->page != static_cast<int>(p)) continue;
            const Rect& r = drawn[g]->atlasRect;
            ASSERT_GE(r.getMinX(), 1);
            ASSERT_GE(r.getMinY(), 1);
            ASSERT_LE(r.getMaxX(), side - 1);
            ASSERT_LE(r.getMaxY(), side - 1);
            for (int y = static_cast<int>(r.getMinY()); y < static_cast<int>(r.getMaxY()); ++y) {
                for (int x = static_cast<int>(r.getMinX()); x < static_cast<int>(r.getMaxX()); ++x) {
                    int& at = owner[static_cast<size_t>(y) * static_cast<size_t>(side) + static_cast<size_t>(x)];
                    ASSERT_EQ(at, -1) << "glyphs " << at << " and " << g << " overlap on page " << p;
                    at = static_cast<int>(g);
                }
            }
        }
        size_t inked = 0, stray = 0;
        for (size_t i = 0; i < owner.size(); ++i) {
            if (page.pixels()[i] == 0) continue;
            (owner[i] >= 0 ? inked : stray)++;
        }
        EXPECT_GT(inked, 1000u) << "page " << p;
        EXPECT_EQ(stray, 0u) << "ink outside every glyph's rectangle on page " << p;
    }
    FontCache::getInstance().clear();
}

}  // namespace
