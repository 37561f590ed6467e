/*
 * Turns font files into glyph metrics and coverage bitmaps packed into texture pages, and converts
 * text between UTF-8 and code points. FontCache keeps one parsed face per file and one atlas per
 * file and whole pixel size; atlases of one file share its face. An atlas measures a glyph when it
 * is first asked about and draws it into a page when getGlyph first wants it, so measuring text
 * costs no page space. A font that cannot be loaded still gives estimated metrics, without
 * bitmaps.
 */
#include "engine/Font.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace {

// A page holds coverage only (A8) and is sized to its font: about twelve em a side, a power of
// two, which fits some two hundred glyphs of text (a language's letters, digits and signs), so
// one page usually serves a size for good and a small label costs a small page.
constexpr int kSmallestPage = 128;
constexpr int kLargestPage = 1024;

// Doubles until twelve em fit: size 10 needs 120 and gets 128, size 24 needs 288 and gets 512, and
// size 100 stops at the limit of 1024.
int pageSideFor(float pixelSize) {
    int side = kSmallestPage;
    while (side < kLargestPage && static_cast<float>(side) < pixelSize * 12) side *= 2;
    return side;
}

}  // namespace

class FontFace {
public:
    explicit FontFace(std::string bytes) : bytes_(std::move(bytes)) {
        // The pointer must come from the member: info_ goes on referring to these bytes for as
        // long as the face lives, so they may not be changed or moved. The test for empty comes
        // before the library reads anything.
        const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
        valid_ = !bytes_.empty() && stbtt_InitFont(&info_, data, stbtt_GetFontOffsetForIndex(data, 0)) != 0;
    }
    bool valid() const { return valid_; }
    const stbtt_fontinfo* info() const { return &info_; }

private:
    std::string bytes_;
    stbtt_fontinfo info_{};
    bool valid_ = false;
};

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length; 0 marks a stray continuation
        // byte or an invalid lead.
        int length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        // Bad or cut-off input yields one replacement character and moves on by a single byte, so
        // decoding picks up again at the next valid lead.
        if (length == 0 || i + length > text.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The shift leaves just the payload bits of a longer lead: 0x1F, 0x0F or 0x07. For C3 A9
        // the lead gives 3, and (3 << 6) | 0x29 is U+00E9.
        char32_t cp = length == 1 ? c : c & (0x7F >> length);
        bool ok = true;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += cp;
        i += length;
    }
    return out;
}

// Each further byte carries six bits: U+20AC becomes E2 82 AC.
std::string encodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

FontAtlas::FontAtlas(std::shared_ptr<FontFace> face, float pixelSize)
    : face_(std::move(face)), pixelSize_(pixelSize), pageSide_(pageSideFor(pixelSize)) {
    if (hasOutlines()) {
        scale_ = stbtt_ScaleForMappingEmToPixels(face_->info(), pixelSize);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(face_->info(), &ascent, &descent, &gap);
        ascent_ = ascent * scale_;
        descent_ = descent * scale_;
        // descent is normally negative, measured from the baseline, so subtracting it adds to the
        // height.
        lineHeight_ = (ascent - descent + gap) * scale_;
    } else {
        // Estimates for a font without outlines: at size 20 the ascent is 16, the descent -4 and
        // the line height 24.
        ascent_ = pixelSize * 0.8f;
        descent_ = -pixelSize * 0.2f;
        lineHeight_ = pixelSize * 1.2f;
    }
}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::hasOutlines() const { return face_ && face_->valid(); }

GlyphInfo& FontAtlas::metricsOf(char32_t codepoint) {
    auto found = glyphs_.find(codepoint);
    if (found != glyphs_.end()) return found->second;
    GlyphInfo glyph;
    if (hasOutlines()) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(face_->info(), static_cast<int>(codepoint), &advance, &bearing);
        glyph.advance = advance * scale_;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBox(face_->info(), static_cast<int>(codepoint), scale_, scale_, &x0, &y0, &x1, &y1);
        glyph.left = static_cast<float>(x0);
        // The library's box counts y downwards from the baseline, so the sign is turned to give
        // the height above it.
        glyph.top = static_cast<float>(-y0);
        glyph.width = static_cast<float>(x1 - x0);
        glyph.height = static_cast<float>(y1 - y0);
    } else {
        glyph.advance = pixelSize_ * 0.55f;
    }
    return glyphs_.emplace(codepoint, glyph).first->second;
}

float FontAtlas::getAdvance(char32_t codepoint) { return metricsOf(codepoint).advance; }

float FontAtlas::getKerning(char32_t left, char32_t right) const {
    if (!hasOutlines()) return 0;
    return stbtt_GetCodepointKernAdvance(face_->info(), static_cast<int>(left), static_cast<int>(right)) * scale_;
}

const GlyphInfo& FontAtlas::getGlyph(char32_t codepoint) {
    GlyphInfo& glyph = metricsOf(codepoint);
    if (!rasterised_[codepoint]) {
        // Set before the attempt, so that a blank or oversized glyph is not tried again on each
        // call.
        rasterised_[codepoint] = true;
        if (hasOutlines() && glyph.width > 0 && glyph.height > 0) rasterise(codepoint, glyph);
    }
    return glyph;
}

void FontAtlas::newPage() {
    // Earlier pages stay in the list, because glyphs refer to them by index.
    pages_.push_back(Texture2D::createInMemory("glyphs", pageSide_, pageSide_, PixelFormat::A8));
    penX_ = penY_ = 1;
    rowHeight_ = 0;
}

void FontAtlas::rasterise(char32_t codepoint, GlyphInfo& glyph) {
    const int w = static_cast<int>(glyph.width), h = static_cast<int>(glyph.height);
    // The 2 is a free pixel on each side. A glyph too large for a page keeps its metrics but gets
    // no place in the atlas.
    if (w + 2 > pageSide_ || h + 2 > pageSide_) return;
    if (pages_.empty()) newPage();
    // Glyphs fill rows from left to right. On a 128 page with the pen at 100, a 30 wide glyph
    // would need 131, so it starts a new row below the tallest glyph of this one.
    if (penX_ + w + 1 > pageSide_) {
        penX_ = 1;
        penY_ += rowHeight_ + 1;
        rowHeight_ = 0;
    }
    if (penY_ + h + 1 > pageSide_) newPage();
    Texture2D& page = *pages_.back();
    // Straight into the page: its rows are the bitmap's stride.
    unsigned char* at = page.pixels().data() + static_cast<size_t>(penY_) * static_cast<size_t>(pageSide_) +
                        static_cast<size_t>(penX_);
    stbtt_MakeCodepointBitmap(face_->info(), at, w, h, pageSide_, scale_, scale_, static_cast<int>(codepoint));
    page.markPixelsChanged();
    glyph.atlasRect = Rect(static_cast<float>(penX_), static_cast<float>(penY_), static_cast<float>(w), static_cast<float>(h));
    glyph.page = static_cast<int>(pages_.size()) - 1;
    // The extra pixel keeps neighbours from bleeding into each other when the page is sampled with
    // filtering.
    penX_ += w + 1;
    rowHeight_ = std::max(rowHeight_, h);
}

FontCache& FontCache::getInstance() {
    static FontCache cache;
    return cache;
}

FontAtlas* FontCache::getAtlas(const std::string& fontFile, float pixelSize) {
    // Sizes are rounded and at least 1, so 17.6 and 18.2 share the atlas for 18.
    const float size = std::max(1.0f, std::round(pixelSize));
    const std::string key = fontFile + "@" + std::to_string(static_cast<int>(size));
    auto found = atlases_.find(key);
    if (found != atlases_.end()) return found->second.get();

    auto face = faces_.find(fontFile);
    if (face == faces_.end()) {
        auto bytes = FileUtils::getInstance().getStringFromFile(fontFile);
        auto loaded = std::make_shared<FontFace>(bytes ? std::move(*bytes) : std::string());
        if (!loaded->valid()) log("FONT: [%s] missing or unreadable, text drawn with estimated metrics", fontFile.c_str());
        // A face that failed to load is cached too, so its file is not read again, nor the failure
        // logged again, until clear.
        face = faces_.emplace(fontFile, std::move(loaded)).first;
    }
    auto atlas = std::make_unique<FontAtlas>(face->second, size);
    return atlases_.emplace(key, std::move(atlas)).first->second.get();
}

// Destroys the atlases, so pointers obtained from getAtlas must not be used afterwards.
void FontCache::clear() {
    atlases_.clear();
    faces_.clear();
}

}  // namespace engine
