#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

// A picture a renderer can draw; its size in pixels. `Texture2D` is the one the engine makes.
class Texture : public Ref {
public:
    virtual int getPixelsWide() const = 0;
    virtual int getPixelsHigh() const = 0;
    virtual const std::string& getPath() const = 0;
    // Every pixel fully opaque: drawn at full opacity it covers what is below and needs no blending.
    virtual bool isOpaque() const { return false; }
    // Every pixel of the part `source` (pixels, origin top left) fully opaque; an atlas knows this of each of its
    // pictures.
    virtual bool isOpaqueIn(const Rect& source) const {
        (void)source;
        return isOpaque();
    }
};

// How a drawn picture meets what is below it: ordinary alpha blending, light added to it (glows), or copied over
// it (an opaque picture or colour at full opacity, which the software renderer draws several times faster; a
// renderer picks this one itself).
enum class BlendMode { ALPHA, ADDITIVE, REPLACE };

// One corner of a textured quad in world space (design points, origin lower left). `u`, `v` run 0–1 over the
// texture with v = 0 at its top row; `color` multiplies the texture.
struct QuadVertex {
    Vec2 position;
    float u = 0, v = 0;
    Color4B color;
};

// Where nodes draw. Every quad is given in the node's own space with the transform to world space (design
// points, origin lower left); a backend maps design points to its pixels and flips y where it must.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Color4B& clear) = 0;
    virtual void endFrame() = 0;

    // A solid rectangle of `size` at the node's origin.
    virtual void drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) = 0;
    // The part `source` (pixels, origin top left) of a texture stretched over `size`; `color` multiplies it.
    virtual void drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture, const Rect& source,
                             const Color4B& color, bool flipX, bool flipY) = 0;
    // Many quads of one texture in one call: four vertices per quad, in the order bottom left, bottom right,
    // top left, top right. Particles draw this way.
    virtual void drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) = 0;
    // Stands in for a picture that could not be loaded: a magenta frame over `size` with the file name.
    virtual void drawPlaceholder(const AffineTransform& toWorld, const Size& size, const std::string& name) = 0;
    // Drawing between push and pop is cut to the rectangle (world space); clips nest by intersection.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

} // namespace engine
