#include "engine/platform/RecordingRenderer.h"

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

void RecordingRenderer::pushClip(const Rect& worldRect) {
    _calls.push_back({Call::Kind::PUSH_CLIP, worldRect, Color4B(), {}});
}

void RecordingRenderer::popClip() { _calls.push_back({Call::Kind::POP_CLIP, Rect(), Color4B(), {}}); }

} // namespace engine
