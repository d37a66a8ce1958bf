/*
 * Shows a rectangle of a texture, taken from a file name or from a texture handed in. The setters
 * keep the texture, rectangle, trim data and content size in step, and draw() picks one of three
 * ways from them: a trimmed atlas part, a plain rectangle, or a placeholder. The missing flag
 * separates a picture that failed from a sprite that was never given one, which draws nothing.
 */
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
    // A null texture skips the initialisation, so the sprite stays empty and is not marked
    // missing. The overload with a rectangle passes null on and gets a placeholder of the
    // rectangle's size.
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
    TextureCache::Picture picture;
    if (!fileName.empty()) picture = TextureCache::getInstance()->getPicture(fileName);
    Texture2D* texture = picture.texture;
    // Compared before the members are overwritten. Two trimmed pictures of the same size can
    // differ in texture or rectangle alone, which the content size does not reveal.
    const bool changed = texture != _texture || picture.rect != _rect;
    assignRetained(_texture, texture);
    _missing = texture == nullptr;
    if (texture && picture.isTrimmed()) {
        if (changed) requestRedraw();
        _rect = picture.rect;
        _untrimmedSize = picture.size;
        _trimOffset = picture.offset;
        _trimmed = true;
        // The content size is that of the untrimmed picture, so setTextureRect(), which would take
        // the part's size and clear the trim, is not used here.
        setContentSize(picture.size);
    } else if (texture) {
        setTextureRect(picture.rect);
    } else if (_contentSize.width <= 0 && _contentSize.height <= 0) {
        // A sprite that already has a size keeps it, so a failed change of picture does not alter
        // its layout.
        setContentSize(kPlaceholderSize);
    }
}

void Sprite::setTexture(Texture2D* texture) {
    assignRetained(_texture, texture);
    // Null drops the texture and marks the sprite missing, but leaves the name, rectangle and
    // content size as they were.
    _missing = texture == nullptr;
    if (texture) {
        _fileName = texture->getPath();
        setTextureRect(Rect(Vec2(), texture->getContentSize()));
    }
}

void Sprite::setTextureRect(const Rect& rect) {
    _rect = rect;
    // An explicit rectangle ends the trim; otherwise draw() would place it with the previous
    // picture's offset.
    _trimmed = false;
    setContentSize(rect.size);
}

void Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (_texture && _trimmed) {
        // The part where it sits in the picture, the picture stretched over the content size as a whole one is.
        const float kx = _untrimmedSize.width > 0 ? _contentSize.width / _untrimmedSize.width : 1;
        const float ky = _untrimmedSize.height > 0 ? _contentSize.height / _untrimmedSize.height : 1;
        // Flipping mirrors the empty margins too. A part 30 wide at offset 10 in a picture 100
        // wide starts at 10, or flipped at 100 - 10 - 30 = 60. All of this is in picture pixels;
        // kx and ky scale it to the content size afterwards.
        const float left = _flippedX ? _untrimmedSize.width - _trimOffset.x - _rect.size.width : _trimOffset.x;
        // Node y runs up, the picture's rows down.
        const float bottom = _flippedY ? _trimOffset.y : _untrimmedSize.height - _trimOffset.y - _rect.size.height;
        renderer.drawTexture(state.toWorld.translated(left * kx, bottom * ky),
                             Size(_rect.size.width * kx, _rect.size.height * ky), _texture, _rect,
                             Color4B(state.color, state.opacity), _flippedX, _flippedY);
    } else if (_texture)
        renderer.drawTexture(state.toWorld, _contentSize, _texture, _rect, Color4B(state.color, state.opacity),
                             _flippedX, _flippedY);
    else if (_missing)
        renderer.drawPlaceholder(state.toWorld, _contentSize, _fileName);
}

} // namespace engine
