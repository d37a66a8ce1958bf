#include "engine/platform/RecordingRenderer.h"

#include <algorithm>

namespace engine {

void RecordingRenderer::beginFrame(const Color4B&) { _calls.clear(); }

void RecordingRenderer::endFrame() { ++_frames; }

void RecordingRenderer::drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) {
    _calls.push_back({Call::Kind::RECT, toWorld.apply(Rect(Vec2(), size)), color, {}});
}

void RecordingRenderer::drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture,
                                    const Rect&, const Color4B& color, bool flipX, bool flipY) {
    _calls.push_back({Call::Kind::TEXTURE, toWorld.apply(Rect(Vec2(), size)), color,
                      texture ? texture->getPath() : std::string(), flipX, flipY});
}

void RecordingRenderer::drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) {
    Call call{Call::Kind::QUADS, Rect(), Color4B(), texture ? texture->getPath() : std::string()};
    call.quadCount = quadCount;
    call.blend = blend;
    if (quadCount > 0) {
        float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
        for (int i = 1; i < quadCount * 4; ++i) {
            minX = std::min(minX, vertices[i].position.x);
            maxX = std::max(maxX, vertices[i].position.x);
            minY = std::min(minY, vertices[i].position.y);
            maxY = std::max(maxY, vertices[i].position.y);
        }
        call.bounds = Rect(minX, minY, maxX - minX, maxY - minY);
    }
    _calls.push_back(call);
}

void RecordingRenderer::drawPlaceholder(const AffineTransform& toWorld, const Size& size, const std::string& name) {
    _calls.push_back({Call::Kind::PLACEHOLDER, toWorld.apply(Rect(Vec2(), size)), Color4B(255, 0, 255, 255), name});
}

void RecordingRenderer::pushClip(const Rect& worldRect) {
    _calls.push_back({Call::Kind::PUSH_CLIP, worldRect, Color4B(), {}});
}

void RecordingRenderer::popClip() { _calls.push_back({Call::Kind::POP_CLIP, Rect(), Color4B(), {}}); }

} // namespace engine
