/*
 * Turns a UTF-8 string into placed glyphs and draws a textured quad for each one that has a
 * picture. Setters that affect the layout store their value, mark the layout dirty and lay out at
 * once; the getters and draw() also call layout(), which returns immediately when nothing has
 * changed. Layout picks a font size, wraps the text into lines_, sets the content size and fills
 * glyphs_ with positions relative to the node's lower left corner. Text is measured in font
 * pixels, and dividing by the content scale gives the points used for boxes and positions.
 */
#include "engine/Label.h"

#include <algorithm>
#include <cmath>

#include "engine/Director.h"
#include "engine/Font.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {
namespace {
float contentScale() { return Director::getInstance()->getContentScaleFactor(); }

// Kerning is added between neighbours only, so the last character counts with its advance alone.
// The result is in atlas pixels: callers divide it by the content scale or compare it with a width
// already multiplied by it.
float measure(FontAtlas& font, const std::u32string& text) {
    float width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        width += font.getAdvance(text[i]);
        if (i + 1 < text.size()) width += font.getKerning(text[i], text[i + 1]);
    }
    return width;
}

// The widest word (run between spaces) of the text.
float widestWord(FontAtlas& font, const std::u32string& text) {
    float widest = 0;
    size_t start = 0;
    // The <= admits a start equal to the size, as for empty text or after a trailing space; that
    // pass measures an empty word of width 0 and ends the loop.
    while (start <= text.size()) {
        size_t end = text.find_first_of(U" \n", start);
        if (end == std::u32string::npos) end = text.size();
        widest = std::max(widest, measure(font, text.substr(start, end - start)));
        start = end + 1;
    }
    return widest;
}

// Greedy wrapping of one paragraph at spaces; a word wider than the line is cut between
// characters.
void wrapParagraph(FontAtlas& font, const std::u32string& paragraph, float maxWidth, std::vector<std::u32string>& out) {
    // A width of 0 or less means no wrapping. An empty paragraph also leaves here as one empty
    // line, which keeps blank lines in the text.
    if (maxWidth <= 0 || measure(font, paragraph) <= maxWidth) {
        out.push_back(paragraph);
        return;
    }
    std::u32string line;
    size_t i = 0;
    while (i < paragraph.size()) {
        size_t wordEnd = paragraph.find(U' ', i);
        if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
        const std::u32string word = paragraph.substr(i, wordEnd - i);
        // Two spaces in a row yield an empty word, so both survive inside a line; while line is
        // still empty they are dropped.
        const std::u32string candidate = line.empty() ? word : line + U' ' + word;
        if (measure(font, candidate) <= maxWidth) {
            line = candidate;
        } else if (!line.empty() && measure(font, word) <= maxWidth) {
            // With a limit of 100, a word of 60 followed by one of 50 ends up here: together they
            // are too wide, so the first is a finished line and the second starts the next.
            out.push_back(line);
            line = word;
        } else {
            // The line so far goes out before the long word is cut. The tail of the cut word stays
            // in line, so the next word can still join it.
            if (!line.empty()) out.push_back(line);
            line.clear();
            for (char32_t c : word) {
                // Without the test for an empty line, a character wider than the limit would first
                // push out an empty line.
                if (!line.empty() && measure(font, line + c) > maxWidth) {
                    out.push_back(line);
                    line.clear();
                }
                line += c;
            }
        }
        i = wordEnd + 1;
    }
    if (!line.empty()) out.push_back(line);
}
}  // namespace

Label* Label::create() {
    auto* label = new Label();
    label->autorelease();
    label->setAnchorPoint({0.5f, 0.5f});
    return label;
}

// The fields are written directly, not through their setters, so that setString() lays out once
// with all of them in place.
Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = create();
    label->fontFile_ = fontFile;
    label->fontSize_ = fontSize;
    label->dimensions_ = dimensions;
    label->hAlignment_ = hAlignment;
    label->vAlignment_ = vAlignment;
    label->setString(text);
    return label;
}

// layout() does nothing unless this flag is set, so a change to any value it reads has to come
// through here.
void Label::markLayoutDirty() {
    layoutDirty_ = true;
    markSceneChanged();
}

// The same text is skipped only while the layout is current; with a dirty layout it still goes
// through.
void Label::setString(const std::string& text) {
    if (text == text_ && !layoutDirty_) return;
    text_ = text;
    markLayoutDirty();
    layout();
}

void Label::setTTFConfig(const std::string& fontFile, float fontSize) {
    fontFile_ = fontFile;
    fontSize_ = fontSize;
    markLayoutDirty();
    layout();
}

// Colour is applied in draw() and moves no glyph, so the layout stays valid.
void Label::setTextColor(const Color4B& color) {
    textColor_ = color;
    markSceneChanged();
}

// A negative width becomes 0, which means no limit. A positive width in dimensions_ takes
// precedence over this one.
void Label::setMaxLineWidth(float width) {
    maxLineWidth_ = std::max(0.0f, width);
    markLayoutDirty();
    layout();
}

// A side of 0 or less is unset: its limit then comes from maxLineWidth_ or maxHeight_, and its
// content size from the text.
void Label::setDimensions(float width, float height) {
    dimensions_ = {width, height};
    markLayoutDirty();
    layout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    hAlignment_ = h;
    vAlignment_ = v;
    markLayoutDirty();
    layout();
}

int Label::getStringNumLines() {
    layout();
    return static_cast<int>(lines_.size());
}

std::vector<std::string> Label::getLines() {
    layout();
    std::vector<std::string> lines;
    for (const auto& line : lines_) lines.push_back(encodeUtf8(line));
    return lines;
}

// The size asked for is in pixels: a drawn size of 20 at a content scale of 2 asks for 40. It
// follows drawnFontSize_, so the result can differ between steps of the fitting loop in layout().
FontAtlas* Label::atlas() const { return FontCache::getInstance().getAtlas(fontFile_, drawnFontSize_ * contentScale()); }

void Label::setMaxHeight(float height) {
    maxHeight_ = std::max(0.0f, height);
    markLayoutDirty();
    layout();
}

bool Label::overflows() {
    layout();
    return overflows_;
}

float Label::getDrawnFontSize() {
    layout();
    return drawnFontSize_;
}

// Newlines are split first and each paragraph is wrapped on its own. wrapWidth is in font pixels.
void Label::wrapAt(FontAtlas& font, const std::u32string& text, float wrapWidth) {
    lines_.clear();
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string::npos) end = text.size();
        wrapParagraph(font, text.substr(start, end - start), wrapWidth, lines_);
        start = end + 1;
    }
    // The loop has pushed one empty line for empty text; dropping it gives an empty label no lines
    // and no text height.
    if (text.empty()) lines_.clear();
}

void Label::layout() {
    if (!layoutDirty_) return;
    layoutDirty_ = false;
    const float scale = contentScale();
    const float boxWidth = dimensions_.width > 0 ? dimensions_.width : maxLineWidth_;
    const float boxHeight = dimensions_.height > 0 ? dimensions_.height : maxHeight_;
    const std::u32string text = decodeUtf8(text_);

    // The largest whole size, from the font size down to the floor, at which no word is wider
    // than the box and the wrapped lines are no taller than it; at the floor it is drawn anyway
    // (words then cut between letters) and reported as overflowing.
    const float floor = std::min(fontSize_, std::max(kSmallestFitSize, fontSize_ * kSmallestFitFraction));
    // Each layout starts again from the full size, so a label that shrank for a long text grows
    // back for a shorter one.
    drawnFontSize_ = fontSize_;
    for (;;) {
        FontAtlas& font = *atlas();
        wrapAt(font, text, boxWidth * scale);
        // wrapAt() has already cut words that are too wide, so the lines would not show them; the
        // uncut text has to be measured.
        const bool wide = boxWidth > 0 && widestWord(font, text) > boxWidth * scale;
        const bool tall = boxHeight > 0 && font.getLineHeight() / scale * static_cast<float>(lines_.size()) > boxHeight;
        overflows_ = wide || tall;
        // From 12 with a floor of 10, the sizes tried are 12, 11 and 10. A fractional size drops
        // to a whole one first, as 20.5 to 19, and the max keeps that rounding from going under
        // the floor.
        if (!overflows_ || drawnFontSize_ - 1 < floor) break;
        drawnFontSize_ = std::max(floor, std::floor(drawnFontSize_ - 1));
    }
    FontAtlas& font = *atlas();

    std::vector<float> widths;
    float widest = 0;
    for (const auto& line : lines_) {
        widths.push_back(measure(font, line) / scale);
        widest = std::max(widest, widths.back());
    }
    const float lineHeight = font.getLineHeight() / scale;
    const float textHeight = lineHeight * static_cast<float>(lines_.size());
    const Size size(dimensions_.width > 0 ? dimensions_.width : widest,
                    dimensions_.height > 0 ? dimensions_.height : textHeight);
    // The qualified name calls Node's version directly, past any override.
    Node::setContentSize(size);

    // This is the upper edge of the first line, with y growing upwards. For 40 of text in a box
    // 100 high it is 100 by default, 70 for CENTER and 40 for BOTTOM.
    float top = size.height;
    if (vAlignment_ == TextVAlignment::CENTER) top = (size.height + textHeight) / 2;
    if (vAlignment_ == TextVAlignment::BOTTOM) top = textHeight;

    glyphs_.clear();
    for (size_t i = 0; i < lines_.size(); ++i) {
        float x = 0;
        if (hAlignment_ == TextHAlignment::CENTER) x = (size.width - widths[i]) / 2;
        if (hAlignment_ == TextHAlignment::RIGHT) x = size.width - widths[i];
        const float baseline = top - lineHeight * static_cast<float>(i) - font.getAscent() / scale;
        const auto& line = lines_[i];
        for (size_t k = 0; k < line.size(); ++k) {
            glyphs_.push_back({line[k], x, baseline});
            x += font.getAdvance(line[k]) / scale;
            if (k + 1 < line.size()) x += font.getKerning(line[k], line[k + 1]) / scale;
        }
    }
}

void Label::draw(RenderQueue& queue, const AffineTransform& transform) {
    layout();
    // Opacity scales alpha with 255 as one: 128 under a displayed opacity of 128 gives 64.
    const auto alpha = static_cast<std::uint8_t>(textColor_.a * displayedOpacity_ / 255);
    if (alpha == 0 || glyphs_.empty()) return;
    FontAtlas& font = *atlas();
    const float scale = contentScale();
    const std::uint32_t rgba = packColor(static_cast<std::uint8_t>(textColor_.r * displayedColor_.r / 255),
                                         static_cast<std::uint8_t>(textColor_.g * displayedColor_.g / 255),
                                         static_cast<std::uint8_t>(textColor_.b * displayedColor_.b / 255), alpha);
    for (const PlacedGlyph& placed : glyphs_) {
        const GlyphInfo& glyph = font.getGlyph(placed.codepoint);
        // The advance of a glyph without a page is already part of the positions after it, so
        // skipping it leaves the gap intact.
        if (glyph.page < 0) continue;
        const Texture2D& page = *font.getPage(glyph.page);
        const float W = static_cast<float>(page.getPixelsWide()), H = static_cast<float>(page.getPixelsHigh());
        const float x0 = placed.x + glyph.left / scale, x1 = x0 + glyph.width / scale;
        const float y1 = placed.y + glyph.top / scale, y0 = y1 - glyph.height / scale;
        const Rect& r = glyph.atlasRect;
        // Corners run lower left, lower right, upper left, upper right. Texture rows run
        // downwards, so the lower corners take the rectangle's larger y.
        const Vec2 corners[4] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
        const Vec2 uv[4] = {{r.getMinX() / W, r.getMaxY() / H}, {r.getMaxX() / W, r.getMaxY() / H},
                            {r.getMinX() / W, r.getMinY() / H}, {r.getMaxX() / W, r.getMinY() / H}};
        Vertex quad[4];
        for (int i = 0; i < 4; ++i) {
            const Vec2 p = transform.apply(corners[i]);
            quad[i] = {p.x, p.y, uv[i].x, uv[i].y, rgba};
        }
        queue.addQuad(&page, nullptr, BlendFunc(), quad);
    }
}

}  // namespace engine
