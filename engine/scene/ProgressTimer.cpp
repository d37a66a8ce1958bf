/*
 * Draws a percentage of a sprite's texture rectangle as a bar. The timer keeps a reference to the
 * sprite and reads its texture, rectangle and flips at draw time. Percentage, midpoint and change
 * rate meet in draw(), which cuts the same share out of the source rectangle and out of the
 * content size, so the picture is uncovered rather than squeezed.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>

namespace engine {

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    timer->init();
    timer->setAnchorPoint(Vec2(0.5f, 0.5f));
    timer->setSprite(sprite);
    timer->autorelease();
    return timer;
}

ProgressTimer::~ProgressTimer() {
    safeRelease(_sprite);
}

void ProgressTimer::setSprite(Sprite* sprite) {
    assignRetained(_sprite, sprite);
    // The size is copied at this moment; draw() stretches over the timer's own content size. Null
    // leaves an empty size.
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    const float clamped = std::clamp(percentage, 0.0f, 100.0f);
    if (clamped != _percentage) requestRedraw();
    _percentage = clamped;
}

void ProgressTimer::draw(Renderer& renderer, const DrawState& state) {
    if (!_sprite || !_sprite->getTexture() || _percentage <= 0) return;
    const float p = _percentage / 100;
    const Rect& full = _sprite->getTextureRect();
    const float w = _contentSize.width, h = _contentSize.height;
    // The shown fraction along each axis, and where it begins (the midpoint stays put as it grows).
    const float fx = _barChangeRate.x > 0 ? p : 1, fy = _barChangeRate.y > 0 ? p : 1;
    // At 40 % with midpoint 0.5, fx is 0.4 and startX is 0.5 * 0.6 = 0.3, so 0.3 to 0.7 of the
    // width shows.
    const float startX = std::clamp(_midpoint.x, 0.0f, 1.0f) * (1 - fx);
    const float startY = std::clamp(_midpoint.y, 0.0f, 1.0f) * (1 - fy);
    // Texture rows run from the top, node y from the bottom.
    const Rect source(full.origin.x + startX * full.size.width, full.origin.y + (1 - startY - fy) * full.size.height,
                      fx * full.size.width, fy * full.size.height);
    const Color4B color(state.color, state.opacity);
    renderer.drawTexture(state.toWorld.translated(startX * w, startY * h), Size(fx * w, fy * h), _sprite->getTexture(),
                         source, color, _sprite->isFlippedX(), _sprite->isFlippedY());
}

} // namespace engine
