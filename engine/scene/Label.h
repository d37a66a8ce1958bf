#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

#include <string>
#include <vector>

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

// A text drawn with a TrueType font (SDL2_ttf), UTF-8, Korean included. Lines break at '\n' and, with a
// width set, wherever the next word (or, for text without spaces, the next letter) would not fit. With a
// height set as well the text sits in that box by the vertical alignment. The text is rendered into a
// picture only when the text or its style changes (or the view's pixels per point, to the nearest half: text
// stays sharp in a large window); the content size is the picture's in points (or the box's).
class Label : public Node {
public:
    // `dimensions` (0 × 0 for none): a width wraps the lines, a height fixes the box.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return _fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }

    // The glyphs' own colour; the node's colour and opacity multiply it when drawn.
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }
    // An outline `width` points wide around every glyph.
    void enableOutline(const Color4B& color, int width);
    // A copy of the text under it, moved by `offset` (points; negative y is down).
    void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128), const Size& offset = Size(2, -2));
    void disableEffect();
    bool hasOutline() const { return _outlineWidth > 0; }
    int getOutlineWidth() const { return _outlineWidth; }
    bool hasShadow() const { return _shadow; }

    void setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h);
    void setVerticalAlignment(TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setWidth(float width) { setDimensions(width, _dimensions.height); }
    void setMaxLineWidth(float width) { setDimensions(width, _dimensions.height); }
    void setLineSpacing(float spacing);

    // The lines as laid out (after wrapping), for tests and callers that measure.
    const std::vector<std::string>& getLines() const;
    // How many times the text has been rendered (it should not change while nothing changes).
    unsigned getRenderCount() const { return _renderCount; }
    Texture2D* getTexture() const;

    const Size& getContentSize() const override;
    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    Label() = default;
    ~Label() override;

private:
    // The size follows the text, and the transform the size (through the anchor).
    void markDirty() {
        _dirty = true;
        markTransformDirty();
    }
    void render() const;

    std::string _text, _fontFile;
    float _fontSize = 12;
    Color4B _textColor = Color4B::WHITE;
    int _outlineWidth = 0;
    Color4B _outlineColor = Color4B::BLACK;
    bool _shadow = false;
    Color4B _shadowColor;
    Size _shadowOffset;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    Size _dimensions;
    float _lineSpacing = 0;

    // Rendering happens on demand, also from const readers of the size.
    mutable bool _dirty = true;
    mutable Texture2D* _texture = nullptr;
    mutable Vec2 _textureOffset; // where the picture's lower-left corner sits in the node
    mutable std::vector<std::string> _lines;
    mutable unsigned _renderCount = 0;
    mutable float _renderedScale = 1; // pixels per point the picture was drawn at
    mutable Size _canvasSize;         // the picture's size in points
};

} // namespace engine
