#include "engine/scene/Sprite.h"

#include "engine/scene/TextureCache.h"

#include <utility>

namespace engine {

namespace {
const Size kPlaceholderSize(64, 64);
}

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    sprite->init();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->autorelease();
    return sprite;
}

Sprite* Sprite::create(const std::string& fileName) {
    Sprite* sprite = create();
    sprite->initWithFile(fileName);
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = create();
    if (texture) sprite->initWithTexture(texture, Rect(Vec2(), texture->getContentSize()));
    return sprite;
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* sprite = create();
    sprite->initWithTexture(texture, rect);
    return sprite;
}

Sprite::~Sprite() { safeRelease(_texture); }

bool Sprite::initWithFile(const std::string& fileName) {
    setTexture(fileName);
    return !_missing;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    assignRetained(_texture, texture);
    _missing = texture == nullptr;
    _fileName = texture ? texture->getPath() : std::string();
    setTextureRect(rect);
    return texture != nullptr;
}

void Sprite::setTexture(const std::string& fileName) {
    _fileName = fileName;
    Texture2D* texture = fileName.empty() ? nullptr : TextureCache::getInstance()->addImage(fileName);
    assignRetained(_texture, texture);
    _missing = texture == nullptr;
    if (texture)
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    else if (_contentSize.width <= 0 && _contentSize.height <= 0)
        setContentSize(kPlaceholderSize);
}

void Sprite::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    _missing = texture == nullptr;
    if (texture) {
        _fileName = texture->getPath();
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (_texture) {
        const Color4B color(state.color, state.opacity);
        if (_blend == BlendMode::ALPHA) {
            renderer.drawTexture(state.toWorld, _contentSize, _texture, _rect, color, _flippedX, _flippedY);
        } else {
            // Additive pictures go through the quad path, which carries the blend mode.
            const float w = _contentSize.width, h = _contentSize.height;
            const float tw = static_cast<float>(_texture->getPixelsWide()), th = static_cast<float>(_texture->getPixelsHigh());
            if (tw <= 0 || th <= 0) return;
            float u0 = _rect.origin.x / tw, u1 = (_rect.origin.x + _rect.size.width) / tw;
            float vTop = _rect.origin.y / th, vBottom = (_rect.origin.y + _rect.size.height) / th;
            if (_flippedX) std::swap(u0, u1);
            if (_flippedY) std::swap(vTop, vBottom);
            const QuadVertex quad[4] = {{state.toWorld.apply(Vec2(0, 0)), u0, vBottom, color},
                                        {state.toWorld.apply(Vec2(w, 0)), u1, vBottom, color},
                                        {state.toWorld.apply(Vec2(0, h)), u0, vTop, color},
                                        {state.toWorld.apply(Vec2(w, h)), u1, vTop, color}};
            renderer.drawQuads(_texture, quad, 1, _blend);
        }
    } else if (_missing) {
        renderer.drawPlaceholder(state.toWorld, _contentSize, _fileName);
    }
}

} // namespace engine
