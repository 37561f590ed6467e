#pragma once
// A TrueType text node. With no fixed dimensions its content size is the laid-out text; a
// maximum line width wraps longer lines at spaces.
//
// Text fits its box: the box is the fixed dimensions, or the maximum line width and maximum
// height (0 leaves a side free). Text with a word wider than the box, or wrapped taller than it,
// is drawn at a smaller size, a point at a time, down to half the font size (8 points at the
// least); only what does not fit even then has words cut between letters, and overflows() says
// so.
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class FontAtlas;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    static Label* create();
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(0, 0), TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setTTFConfig(const std::string& fontFile, float fontSize);
    const std::string& getFontFile() const { return fontFile_; }
    void setFontSize(float fontSize) { setTTFConfig(fontFile_, fontSize); }
    float getFontSize() const { return fontSize_; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return textColor_; }

    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // The height the text may take when it has no fixed dimensions.
    void setMaxHeight(float height);
    float getMaxHeight() const { return maxHeight_; }
    // The size the text is laid out at: the font size, or less to fit the box.
    float getDrawnFontSize();
    // Whether the text does not fit its box even at the smallest size.
    bool overflows();
    // Fixed dimensions (0 = follow the text). Text is aligned inside them.
    void setDimensions(float width, float height);
    Size getDimensions() const { return dimensions_; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlignment_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlignment_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    int getStringNumLines();
    // The laid-out lines (after wrapping), as UTF-8.
    std::vector<std::string> getLines();

    void draw(RenderQueue& queue, const AffineTransform& transform) override;

protected:
    Label() = default;

private:
    struct PlacedGlyph {
        char32_t codepoint;
        float x, y;  // pen position on the baseline, in points
    };
    static constexpr float kSmallestFitFraction = 0.5f;
    static constexpr float kSmallestFitSize = 8.0f;

    void markLayoutDirty();
    void layout();
    void wrapAt(FontAtlas& font, const std::u32string& text, float wrapWidth);
    FontAtlas* atlas() const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::white();
    float maxLineWidth_ = 0;
    float maxHeight_ = 0;
    float drawnFontSize_ = 12;
    bool overflows_ = false;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;

    bool layoutDirty_ = true;
    std::vector<std::u32string> lines_;
    std::vector<PlacedGlyph> glyphs_;
};

}  // namespace engine
