#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A full-screen container: content size of the design area, anchor in the middle, and (by default) the
// anchor does not count for position, so position (0, 0) covers the screen.
class Layer : public Node {
public:
    ENGINE_CREATE_FUNC(Layer)
    bool init() override;

protected:
    Layer();
};

// A layer that fills its content size with one colour.
class LayerColor : public Layer {
public:
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const DrawState& state) override;
};

} // namespace engine
