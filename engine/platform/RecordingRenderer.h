#pragma once

#include "engine/scene/Renderer.h"

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

// Lists every draw call of the last frame in order, in world coordinates; for tests and the headless run.
// A call is plain data: the texture path or file name of a call points into the renderer's own list of the
// names it has seen, which lives as long as the renderer, so recording a frame copies no strings.
class RecordingRenderer : public Renderer {
public:
    struct Call {
        enum class Kind { RECT, TEXTURE, QUADS, PLACEHOLDER, PUSH_CLIP, POP_CLIP } kind;
        Rect bounds; // axis-aligned world bounds of the quad (or the clip rectangle)
        Color4B color;
        std::string_view texture; // the texture's path (TEXTURE, QUADS), the file name (PLACEHOLDER)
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
    std::string_view intern(const std::string& name);
    std::string_view textureName(const Texture* texture) {
        return texture ? intern(texture->getPath()) : std::string_view();
    }

    std::vector<Call> _calls;
    // Nodes of an unordered set never move, so views into them stay valid while names are added.
    std::unordered_set<std::string> _names;
    unsigned _frames = 0;
};

} // namespace engine
