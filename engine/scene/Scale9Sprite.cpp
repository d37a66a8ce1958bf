/*
 * Draws one picture as a grid of up to nine quads so that it can take another size without
 * distorting its corners. initWithFile() gets the texture and the picture's place in it from the
 * texture cache and sets the first content size. draw() works out the cuts anew from the cap
 * insets and the current content size, so changing either needs no further preparation. Without a
 * texture a placeholder is drawn instead.
 */
#include "engine/scene/Scale9Sprite.h"

#include "engine/scene/TextureCache.h"

#include <algorithm>

namespace engine {

Scale9Sprite* Scale9Sprite::create(const std::string& fileName, const Rect& capInsets) {
    auto* sprite = new Scale9Sprite();
    sprite->init();
    sprite->setAnchorPoint(Vec2(0.5f, 0.5f));
    sprite->initWithFile(fileName, capInsets);
    sprite->autorelease();
    return sprite;
}

Scale9Sprite::~Scale9Sprite() {
    safeRelease(_texture);
}

bool Scale9Sprite::initWithFile(const std::string& fileName, const Rect& capInsets) {
    _fileName = fileName;
    _capInsets = capInsets;
    TextureCache* cache = TextureCache::getInstance();
    TextureCache::Picture picture = cache->getPicture(fileName);
    // Nine parts need the whole picture: a trimmed one is drawn from its own file.
    if (picture.texture && picture.isTrimmed()) {
        // The replacement texture is the file itself, so the part becomes all of it. If that file
        // fails to load, the texture is null and the part empty.
        picture.texture = cache->addImage(fileName);
        picture.rect = Rect(Vec2(), picture.texture ? picture.texture->getContentSize() : Size());
    }
    assignRetained(_texture, picture.texture);
    _part = picture.rect;
    // A missing picture still gets a size, so that its placeholder can be seen.
    setContentSize(_texture ? _part.size : Size(64, 64));
    return _texture != nullptr;
}

Size Scale9Sprite::getOriginalSize() const {
    return _texture ? _part.size : Size();
}

void Scale9Sprite::draw(Renderer& renderer, const DrawState& state) {
    if (!_texture) {
        renderer.drawPlaceholder(state.toWorld, _contentSize, _fileName);
        return;
    }
    const float tw = _part.size.width, th = _part.size.height;
    Rect centre = _capInsets;
    // The default applies when all four values are zero or less; insets with an origin but no size
    // keep their origin and give an empty centre.
    if (centre.size.width <= 0 && centre.size.height <= 0 && centre.origin.x <= 0 && centre.origin.y <= 0)
        centre = Rect(tw / 3, th / 3, tw / 3, th / 3);
    // Source columns and rows in pixels (rows from the top), clamped into the picture.
    float sx[4] = {0, std::clamp(centre.origin.x, 0.0f, tw), std::clamp(centre.origin.x + centre.size.width, 0.0f, tw),
                   tw};
    float sy[4] = {0, std::clamp(centre.origin.y, 0.0f, th), std::clamp(centre.origin.y + centre.size.height, 0.0f, th),
                   th};
    // The second cut may not lie before the first, or the centre would get a negative source size.
    sx[2] = std::max(sx[2], sx[1]);
    sy[2] = std::max(sy[2], sy[1]);

    const float w = _contentSize.width, h = _contentSize.height;
    float left = sx[1], right = tw - sx[2], top = sy[1], bottom = th - sy[2];
    // Corners of 20 and 30 in a width of 25 give k = 0.5 and become 10 and 15; the centre column
    // is then 0 wide and skipped below. The test against 0 keeps the division valid.
    if (left + right > w && left + right > 0) {
        const float k = w / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > h && top + bottom > 0) {
        const float k = h / (top + bottom);
        top *= k;
        bottom *= k;
    }
    // Destination columns left to right and rows bottom to top, in the node's space.
    const float dx[4] = {0, left, w - right, w};
    const float dy[4] = {0, bottom, h - top, h};
    const Color4B color(state.color, state.opacity);
    for (int row = 0; row < 3; ++row) { // 0: bottom row of the node
        for (int col = 0; col < 3; ++col) {
            const float width = dx[col + 1] - dx[col], height = dy[row + 1] - dy[row];
            if (width <= 0 || height <= 0) continue;
            const int srcRow = 2 - row; // source rows count from the top
            // The bottom row of the node (row 0) takes srcRow 2, from sy[2] to sy[3]. Adding the
            // part's origin moves the cut to the picture's place in an atlas.
            const Rect source(_part.origin.x + sx[col], _part.origin.y + sy[srcRow], sx[col + 1] - sx[col],
                              sy[srcRow + 1] - sy[srcRow]);
            renderer.drawTexture(state.toWorld.translated(dx[col], dy[row]), Size(width, height), _texture, source,
                                 color, false, false);
        }
    }
}

} // namespace engine
