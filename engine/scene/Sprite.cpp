#include "engine/scene/Sprite.h"

#include "engine/scene/TextureCache.h"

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

Sprite::~Sprite() {
    safeRelease(_texture);
}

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
    if (_texture)
        renderer.drawTexture(state.toWorld, _contentSize, _texture, _rect, Color4B(state.color, state.opacity),
                             _flippedX, _flippedY);
    else if (_missing)
        renderer.drawPlaceholder(state.toWorld, _contentSize, _fileName);
}

} // namespace engine
