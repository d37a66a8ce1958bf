/*
 * Records each drawing call of a frame as a command and replays the useful ones to the target when
 * the frame ends. While recording, every drawing command gets its world bounds, and the stack of
 * clips narrows them. At the end cull() walks the commands backwards and marks the hidden ones,
 * then endFrame() walks them forwards and forwards the rest. Textures are retained and vertices
 * and names copied, because the replay comes later than the calls that supplied them.
 */
#include "engine/scene/CullingRenderer.h"

#include <algorithm>

namespace engine {

namespace {
// The overlap of two rectangles; empty (zero size) when they do not meet.
Rect overlap(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.origin.x, b.origin.x), y0 = std::max(a.origin.y, b.origin.y);
    const float x1 = std::min(a.origin.x + a.size.width, b.origin.x + b.size.width);
    const float y1 = std::min(a.origin.y + a.size.height, b.origin.y + b.size.height);
    // Rectangles that only touch count as apart: spans 0 to 10 and 10 to 20 give x0 = x1 = 10, so
    // the result is empty.
    if (x1 <= x0 || y1 <= y0) return Rect(x0, y0, 0, 0);
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

bool empty(const Rect& r) {
    return r.size.width <= 0 || r.size.height <= 0;
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.origin.x >= outer.origin.x && inner.origin.y >= outer.origin.y &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height;
}

bool unturned(const AffineTransform& t) {
    return t.b == 0 && t.c == 0;
}

// A few of the largest covers are enough: a frame's covers are a background or two and a dialog's panels.
constexpr size_t kCovers = 8;
} // namespace

void CullingRenderer::beginFrame(const Color4B& clear) {
    // Must come before the commands are cleared: a frame that was begun but not ended still holds
    // its textures, and the pointers would be lost with the commands.
    release();
    _clear = clear;
    _commands.clear();
    _vertices.clear();
    // Only the count is reset; the strings stay in the vector and are overwritten by later frames.
    _namesUsed = 0;
    _clips.clear();
}

CullingRenderer::Command& CullingRenderer::add(Command::Kind kind) {
    // The reference returned is good only until the next add(), which may move the vector's
    // storage.
    _commands.emplace_back();
    Command& c = _commands.back();
    c.kind = kind;
    return c;
}

void CullingRenderer::place(Command& c, const Rect& bounds) {
    // The innermost clip is enough, since each entry on the stack is already cut by those outside
    // it.
    c.visible = overlap(bounds, _clips.empty() ? _screen : _clips.back());
}

void CullingRenderer::drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) {
    Command& c = add(Command::Kind::RECT);
    c.toWorld = toWorld;
    c.size = size;
    c.color = color;
    c.unturned = unturned(toWorld);
    c.opaque = color.a == 255;
    place(c, toWorld.applyToOriginRect(size));
}

void CullingRenderer::drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture,
                                  const Rect& source, const Color4B& color, bool flipX, bool flipY) {
    Command& c = add(Command::Kind::TEXTURE);
    c.toWorld = toWorld;
    c.size = size;
    c.texture = texture;
    if (texture) texture->retain();
    c.source = source;
    c.color = color;
    c.flipX = flipX;
    c.flipY = flipY;
    c.unturned = unturned(toWorld);
    // One translucent step is enough to lose the cover: alpha 254 lets what lies behind show
    // through.
    c.opaque = texture && color.a == 255 && texture->isOpaqueIn(source);
    place(c, toWorld.applyToOriginRect(size));
}

void CullingRenderer::drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) {
    // Leaves before the first vertex is read below, which an empty batch would not have.
    if (quadCount <= 0) return;
    Command& c = add(Command::Kind::QUADS);
    c.texture = texture;
    if (texture) texture->retain();
    c.blend = blend;
    c.first = static_cast<int>(_vertices.size());
    c.count = quadCount;
    // Four vertices a quad, appended to one array shared by the frame. The command keeps an index,
    // not a pointer, because the array may move as it grows.
    _vertices.insert(_vertices.end(), vertices, vertices + static_cast<size_t>(quadCount) * 4);
    // The bounds of the whole batch, so it is kept or left out as one. Batches are not marked
    // opaque: they can be hidden but hide nothing themselves.
    float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
    for (int i = 1; i < quadCount * 4; ++i) {
        minX = std::min(minX, vertices[i].position.x);
        maxX = std::max(maxX, vertices[i].position.x);
        minY = std::min(minY, vertices[i].position.y);
        maxY = std::max(maxY, vertices[i].position.y);
    }
    place(c, Rect(minX, minY, maxX - minX, maxY - minY));
}

void CullingRenderer::drawPlaceholder(const AffineTransform& toWorld, const Size& size, const std::string& name) {
    Command& c = add(Command::Kind::PLACEHOLDER);
    c.toWorld = toWorld;
    c.size = size;
    if (_namesUsed == _names.size()) _names.emplace_back();
    _names[_namesUsed] = name;
    c.first = static_cast<int>(_namesUsed++);
    // Its name is written over the frame, whatever the frame's size: never left out.
    c.visible = toWorld.applyToOriginRect(size);
}

void CullingRenderer::pushClip(const Rect& worldRect) {
    Command& c = add(Command::Kind::PUSH_CLIP);
    c.visible = worldRect;
    // The command keeps the rectangle as it was given, for the target to handle; the intersection
    // serves only the bounds worked out here.
    _clips.push_back(_clips.empty() ? worldRect : overlap(worldRect, _clips.back()));
}

void CullingRenderer::popClip() {
    add(Command::Kind::POP_CLIP);
    if (!_clips.empty()) _clips.pop_back();
}

void CullingRenderer::cull() {
    // From the last call back: each is left out when nothing of it shows, or when a cover drawn after it holds it
    // whole.
    struct Cover {
        Rect whole, within;
    };
    Cover covers[kCovers];
    size_t coverCount = 0;
    // Going backwards means that the covers gathered so far were all drawn after the command being
    // looked at.
    for (size_t i = _commands.size(); i-- > 0;) {
        Command& c = _commands[i];
        // Clip calls have to reach the target in matching pairs, even when everything between them
        // is left out.
        if (c.kind == Command::Kind::PUSH_CLIP || c.kind == Command::Kind::POP_CLIP ||
            c.kind == Command::Kind::PLACEHOLDER)
            continue;
        if (empty(c.visible)) {
            c.shown = false;
            continue;
        }
        // With a margin of 1, a cover at (100, 100) sized 200 by 100, away from the screen's
        // edges, hides what lies within (101, 101) sized 198 by 98. A 10 by 10 rectangle at (100,
        // 100) is therefore kept, but an unturned one with exactly the cover's bounds is left out.
        for (size_t k = 0; k < coverCount && c.shown; ++k)
            if (inside(c.visible, covers[k].within) ||
                (c.unturned && c.kind != Command::Kind::QUADS && c.visible == covers[k].whole))
                c.shown = false;
        if (!c.shown || !c.opaque || !c.unturned) continue;
        // Kept: the largest covers. A renderer may miss a cover's outermost pixels, except at the screen's edge.
        const Rect& r = c.visible;
        const float left = r.origin.x > _screen.origin.x ? _margin : 0;
        const float bottom = r.origin.y > _screen.origin.y ? _margin : 0;
        const float right = r.origin.x + r.size.width < _screen.origin.x + _screen.size.width ? _margin : 0;
        const float top = r.origin.y + r.size.height < _screen.origin.y + _screen.size.height ? _margin : 0;
        const Cover cover{
            r, Rect(r.origin.x + left, r.origin.y + bottom, r.size.width - left - right, r.size.height - bottom - top)};
        const float area = r.size.width * r.size.height;
        if (coverCount < kCovers) {
            covers[coverCount++] = cover;
            continue;
        }
        // The table is full: the new cover replaces the smallest one if it is larger. Dropping a
        // cover only means that less is left out, not that the picture changes.
        size_t smallest = 0;
        for (size_t k = 1; k < kCovers; ++k)
            if (covers[k].whole.size.width * covers[k].whole.size.height <
                covers[smallest].whole.size.width * covers[smallest].whole.size.height)
                smallest = k;
        if (covers[smallest].whole.size.width * covers[smallest].whole.size.height < area) covers[smallest] = cover;
    }
}

void CullingRenderer::endFrame() {
    cull();
    _culled = 0;
    if (_target) _target->beginFrame(_clear);
    for (const Command& c : _commands) {
        if (!c.shown) {
            ++_culled;
            continue;
        }
        if (!_target) continue;
        switch (c.kind) {
        case Command::Kind::RECT:
            _target->drawRect(c.toWorld, c.size, c.color);
            break;
        case Command::Kind::TEXTURE:
            _target->drawTexture(c.toWorld, c.size, c.texture, c.source, c.color, c.flipX, c.flipY);
            break;
        case Command::Kind::QUADS:
            _target->drawQuads(c.texture, &_vertices[static_cast<size_t>(c.first)], c.count, c.blend);
            break;
        case Command::Kind::PLACEHOLDER:
            _target->drawPlaceholder(c.toWorld, c.size, _names[static_cast<size_t>(c.first)]);
            break;
        case Command::Kind::PUSH_CLIP:
            _target->pushClip(c.visible);
            break;
        case Command::Kind::POP_CLIP:
            _target->popClip();
            break;
        }
    }
    if (_target) _target->endFrame();
    // Only after the target's endFrame, so that the textures outlive all use of them in the
    // replay.
    release();
}

void CullingRenderer::release() {
    for (Command& c : _commands)
        if (c.texture) {
            c.texture->release();
            // Clearing the pointer lets beginFrame call this again on the same commands without a
            // second release.
            c.texture = nullptr;
        }
}

} // namespace engine
