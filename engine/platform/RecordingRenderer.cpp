/*
 * Records draw calls as plain entries instead of drawing them. beginFrame empties the list, the
 * draw and clip methods append to it in call order, and endFrame only counts, so a finished frame
 * can be read until the next one begins.
 */
#include "engine/platform/RecordingRenderer.h"

#include <algorithm>
#include <type_traits>

namespace engine {

// Clearing the list each frame is then free, and growing it moves bytes.
static_assert(std::is_trivially_copyable_v<RecordingRenderer::Call>);

void RecordingRenderer::beginFrame(const Color4B&) {
    // The vector keeps its memory for the next frame. The names stay as well, since they are
    // stored apart from the calls.
    _calls.clear();
}

void RecordingRenderer::endFrame() {
    ++_frames;
}

std::string_view RecordingRenderer::intern(const std::string& name) {
    if (name.empty()) return {};
    // insert hands back the stored string when the name is already known, so equal names share one
    // copy.
    return *_names.insert(name).first;
}

void RecordingRenderer::drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) {
    _calls.push_back({Call::Kind::RECT, toWorld.applyToOriginRect(size), color, {}});
}

void RecordingRenderer::drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture, const Rect&,
                                    const Color4B& color, bool flipX, bool flipY) {
    _calls.push_back({Call::Kind::TEXTURE, toWorld.applyToOriginRect(size), color, textureName(texture), flipX, flipY});
}

void RecordingRenderer::drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) {
    Call call{Call::Kind::QUADS, Rect(), Color4B(), textureName(texture)};
    call.quadCount = quadCount;
    call.blend = blend;
    // Without quads there is no first vertex to start from; the call is still listed, with default
    // bounds.
    if (quadCount > 0) {
        float minX = vertices[0].position.x, maxX = minX, minY = vertices[0].position.y, maxY = minY;
        // Four vertices a quad, so two quads read indexes 0 to 7. Corners from (2, 1) to (5, 7)
        // give the bounds (2, 1, 3, 6).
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
    _calls.push_back(
        {Call::Kind::PLACEHOLDER, toWorld.applyToOriginRect(size), Color4B(255, 0, 255, 255), intern(name)});
}

void RecordingRenderer::pushClip(const Rect& worldRect) {
    _calls.push_back({Call::Kind::PUSH_CLIP, worldRect, Color4B(), {}});
}

void RecordingRenderer::popClip() {
    _calls.push_back({Call::Kind::POP_CLIP, Rect(), Color4B(), {}});
}

} // namespace engine
