#pragma once

#include "engine/scene/Node.h"
#include "engine/scene/Texture2D.h"

#include <string>

namespace engine {

// A picture stretched in nine parts: the corners keep their pixel size, the edges stretch along their
// length, the centre both ways. The cap insets are the centre rectangle in the picture's pixels from its
// top-left corner (an empty rectangle at the origin means the middle third). When the preferred size is
// smaller than the corners, the corners shrink in proportion.
class Scale9Sprite : public Node {
public:
    static Scale9Sprite* create(const std::string& fileName, const Rect& capInsets = Rect());

    bool initWithFile(const std::string& fileName, const Rect& capInsets);
    void setCapInsets(const Rect& capInsets) {
        _capInsets = capInsets;
        requestRedraw();
    }
    const Rect& getCapInsets() const { return _capInsets; }
    // The drawn size; the same as the content size.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return _contentSize; }
    // The picture's own size in pixels.
    Size getOriginalSize() const;
    Texture2D* getTexture() const { return _texture; }
    bool isMissing() const { return _texture == nullptr; }

    void draw(Renderer& renderer, const DrawState& state) override;

protected:
    Scale9Sprite() = default;
    ~Scale9Sprite() override;

private:
    Texture2D* _texture = nullptr;
    // The picture's part of the texture (all of it, or its place in an atlas).
    Rect _part;
    std::string _fileName;
    Rect _capInsets;
};

} // namespace engine
