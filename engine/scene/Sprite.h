#pragma once

#include "engine/action/ActionTargets.h"
#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

#include <string>

namespace engine {

// A picture. Its content size is the texture rectangle's size in pixels (one pixel, one design point); the
// colour multiplies the picture (tint) and the opacity fades it. A file that cannot be loaded draws a magenta
// placeholder with the file's name (64 × 64 unless a size was set), reported once by the texture cache.
// A picture opened by name may come from an atlas (`TextureCache::getPicture`): the texture is then the atlas
// and the rectangle its part; a trimmed part is drawn where it sits in the picture, whose size stays the
// content size.
class Sprite : public Node, public FlipTarget, public FrameTarget {
public:
    static Sprite* create();
    static Sprite* create(const std::string& fileName);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);

    bool initWithFile(const std::string& fileName);
    bool initWithTexture(Texture2D* texture, const Rect& rect);

    // Shows another file (keeps position, anchor, colour; the content size becomes the new picture's).
    void setTexture(const std::string& fileName);
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return _texture; }
    // The file asked for, also when it could not be loaded.
    const std::string& getFileName() const { return _fileName; }
    bool isMissing() const { return _missing; }

    // The part of the texture shown, in pixels from its top-left corner; the content size follows it.
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return _rect; }
    // A trimmed atlas picture: the texture rectangle is less than the picture, which is the content size.
    bool isTrimmed() const { return _trimmed; }

    void setFlippedX(bool flipped) override {
        if (flipped != _flippedX) requestRedraw();
        _flippedX = flipped;
    }
    void setFlippedY(bool flipped) override {
        if (flipped != _flippedY) requestRedraw();
        _flippedY = flipped;
    }
    bool isFlippedX() const override { return _flippedX; }
    bool isFlippedY() const override { return _flippedY; }

    void setDisplayFrame(const std::string& file) override { setTexture(file); }
    std::string getDisplayFrame() const override { return _fileName; }

    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    Sprite() = default;
    ~Sprite() override;

private:
    Texture2D* _texture = nullptr;
    std::string _fileName;
    Rect _rect;
    // Of a trimmed picture: its own size and where the rectangle sits in it (pixels from its top left).
    Size _untrimmedSize;
    Vec2 _trimOffset;
    bool _trimmed = false;
    bool _missing = false;
    bool _flippedX = false, _flippedY = false;
};

} // namespace engine
