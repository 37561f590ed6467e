#pragma once
// TrueType fonts: metrics for layout (also headless) and a glyph atlas per font and pixel size,
// filled once per glyph and kept, so changing a label's text uploads nothing new unless it
// shows a glyph never drawn before.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Texture2D;

struct GlyphInfo {
    float advance = 0;        // pixels
    float left = 0, top = 0;  // bitmap offset from the pen position (top is up from baseline)
    float width = 0, height = 0;
    Rect atlasRect;           // pixels in the atlas page; empty for blank glyphs
    int page = -1;
};

class FontFace;

// One font at one pixel size.
class FontAtlas {
public:
    FontAtlas(std::shared_ptr<FontFace> face, float pixelSize);
    ~FontAtlas();
    float getPixelSize() const { return pixelSize_; }
    // The side of this size's square glyph pages, in pixels.
    int getPageSide() const { return pageSide_; }
    float getAscent() const { return ascent_; }
    float getDescent() const { return descent_; }  // negative
    float getLineHeight() const { return lineHeight_; }
    float getAdvance(char32_t codepoint);
    float getKerning(char32_t left, char32_t right) const;
    // Rasterises the glyph into the atlas on first use.
    const GlyphInfo& getGlyph(char32_t codepoint);
    const std::shared_ptr<Texture2D>& getPage(int index) const { return pages_[static_cast<size_t>(index)]; }
    size_t pageCount() const { return pages_.size(); }
    bool hasOutlines() const;

private:
    GlyphInfo& metricsOf(char32_t codepoint);
    void rasterise(char32_t codepoint, GlyphInfo& glyph);
    void newPage();

    std::shared_ptr<FontFace> face_;
    float pixelSize_;
    int pageSide_;
    float scale_ = 0;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::unordered_map<char32_t, GlyphInfo> glyphs_;
    std::unordered_map<char32_t, bool> rasterised_;
    std::vector<std::shared_ptr<Texture2D>> pages_;
    int penX_ = 1, penY_ = 1, rowHeight_ = 0;
};

class FontCache {
public:
    static FontCache& getInstance();
    // Never null: a missing or unreadable font gives an atlas with estimated metrics and no
    // glyphs (logged once).
    FontAtlas* getAtlas(const std::string& fontFile, float pixelSize);
    void clear();

private:
    std::unordered_map<std::string, std::shared_ptr<FontFace>> faces_;
    std::unordered_map<std::string, std::unique_ptr<FontAtlas>> atlases_;
};

// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string decodeUtf8(const std::string& text);
std::string encodeUtf8(const std::u32string& text);

}  // namespace engine
