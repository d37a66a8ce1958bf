/*
 * Sets up containers sized to the director's window size, and a coloured kind that keeps its fill
 * in the node's own colour and opacity, so what is drawn follows later setColor and setOpacity
 * calls and whatever the parent cascades.
 */
#include "engine/scene/Layer.h"

#include "engine/Director.h"
#include "engine/scene/Renderer.h"

namespace engine {

Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    _anchorPoint = Vec2::ANCHOR_MIDDLE;
}

bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    setContentSize(Size(width, height));
    // The alpha becomes the node's opacity: Color4B(255, 0, 0, 128) is kept as red with opacity
    // 128.
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const DrawState& state) {
    renderer.drawRect(state.toWorld, _contentSize, Color4B(state.color, state.opacity));
}

} // namespace engine
