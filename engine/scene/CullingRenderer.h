#pragma once

#include "engine/scene/Renderer.h"

#include <string>
#include <vector>

namespace engine {

// Holds a frame's drawing back until its end, then passes on to the target only what can show: nothing outside
// the screen, and nothing that a later opaque, unturned picture or solid rectangle covers whole (a full-screen
// background under another, the scenery under an opaque dialog). Order and every call that is passed on are
// unchanged, so the picture is the same; what is left out costs the target nothing.
//
// A cover counts only inside its clip, and one pixel in from its edges (`margin`, in design points), since a
// renderer truncates a rectangle's edges to whole pixels and a quad just inside the edge can still reach a pixel
// the cover misses; an unturned picture with the very same rectangle as the cover is covered exactly.
class CullingRenderer : public Renderer {
public:
    // Drawing between beginFrame and endFrame goes to `target` at the end of the frame. `screen` is the visible
    // area in world space.
    void setTarget(Renderer* target, const Rect& screen, float margin) {
        _target = target;
        _screen = screen;
        _margin = margin;
    }

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) override;
    void drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture, const Rect& source,
                     const Color4B& color, bool flipX, bool flipY) override;
    void drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) override;
    void drawPlaceholder(const AffineTransform& toWorld, const Size& size, const std::string& name) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // How many drawing calls the last frame left out.
    unsigned getCulled() const { return _culled; }

private:
    struct Command {
        enum class Kind { RECT, TEXTURE, QUADS, PLACEHOLDER, PUSH_CLIP, POP_CLIP } kind;
        AffineTransform toWorld;
        Size size;
        Texture* texture = nullptr; // retained until the frame is passed on
        Rect source;
        Color4B color;
        bool flipX = false, flipY = false;
        BlendMode blend = BlendMode::ALPHA;
        int first = 0, count = 0; // QUADS: vertices from `first`; PLACEHOLDER: the name at `first`
        Rect visible;             // the world bounds within the clip and the screen
        bool unturned = false;    // no rotation or skew
        bool opaque = false;      // fully opaque at full opacity: it covers what it is drawn over
        bool shown = true;
    };
    Command& add(Command::Kind kind);
    void place(Command& command, const Rect& bounds);
    void cull();
    void release();

    Renderer* _target = nullptr;
    Rect _screen;
    float _margin = 1;
    Color4B _clear;
    std::vector<Command> _commands;
    std::vector<QuadVertex> _vertices;
    std::vector<std::string> _names;
    size_t _namesUsed = 0;
    // The clips in force while recording, each the intersection with the ones outside it.
    std::vector<Rect> _clips;
    unsigned _culled = 0;
};

} // namespace engine
