#pragma once
// A TrueType text node. With no fixed dimensions its content size is the laid-out text; a
// maximum line width wraps longer lines at spaces (or inside a word that is longer than a line).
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
    void markLayoutDirty();
    void layout();
    FontAtlas* atlas() const;

    std::string text_;
    std::string fontFile_;
    float fontSize_ = 12;
    Color4B textColor_ = Color4B::white();
    float maxLineWidth_ = 0;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;

    bool layoutDirty_ = true;
    std::vector<std::u32string> lines_;
    std::vector<PlacedGlyph> glyphs_;
};

}  // namespace engine
