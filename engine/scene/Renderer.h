#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

#include <string>

namespace engine {

// A picture loaded by a renderer backend; its size in pixels.
class Texture : public Ref {
public:
    virtual int getPixelsWide() const = 0;
    virtual int getPixelsHigh() const = 0;
    virtual const std::string& getPath() const = 0;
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
    // Drawing between push and pop is cut to the rectangle (world space); clips nest by intersection.
    virtual void pushClip(const Rect& worldRect) = 0;
    virtual void popClip() = 0;
};

} // namespace engine
