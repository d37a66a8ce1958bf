#pragma once

#include "engine/scene/Renderer.h"

#include <string>
#include <vector>

namespace engine {

// Lists every draw call of the last frame in order, in world coordinates; for tests and the headless run.
class RecordingRenderer : public Renderer {
public:
    struct Call {
        enum class Kind { RECT, TEXTURE, QUADS, PLACEHOLDER, PUSH_CLIP, POP_CLIP } kind;
        Rect bounds;        // axis-aligned world bounds of the quad (or the clip rectangle)
        Color4B color;
        std::string texture; // the texture's path (TEXTURE, QUADS), the file name (PLACEHOLDER)
        bool flipX = false, flipY = false;
        int quadCount = 0; // QUADS
        BlendMode blend = BlendMode::ALPHA;
    };

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) override;
    void drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture, const Rect& source,
                     const Color4B& color, bool flipX, bool flipY) override;
    void drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) override;
    void drawPlaceholder(const AffineTransform& toWorld, const Size& size, const std::string& name) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    const std::vector<Call>& getCalls() const { return _calls; }
    unsigned getFramesDrawn() const { return _frames; }

private:
    std::vector<Call> _calls;
    unsigned _frames = 0;
};

} // namespace engine
