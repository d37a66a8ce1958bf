#pragma once

#include "engine/platform/GLView.h"
#include "engine/scene/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// The one drawing path: an SDL_Renderer on a window or on an offscreen surface (the software renderer).
// Design points (origin lower left) are stretched over the renderer's whole output and flipped for SDL.
// Quads go through SDL_RenderGeometry, so rotation, non-uniform scale and tint come out exact; textures are
// uploaded on first use and kept with the texture.
//
// Batching: quads wait in a pending batch while they share a texture (none for solid rectangles) and a blend
// mode; the batch goes to SDL as one geometry call, in drawing order, as soon as anything else must reach SDL
// first: a quad of another texture or blend mode, a clip change, a placeholder's text, the end of the frame,
// or the destruction of the batch's texture. The clip cannot change inside a batch, since every clip change
// flushes. With batching off every quad is its own call; that path gives the same pixels and stays as the
// reference the batched path is checked and measured against.
class SdlRenderer : public Renderer {
public:
    // Does not own `renderer`; destroy this before it.
    SdlRenderer(SDL_Renderer* renderer, const Size& designSize);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void setDesignSize(const Size& designSize) { _designSize = designSize; }
    // EXACT_FIT stretches the design area over the output; SHOW_ALL keeps its proportions, centred between
    // bars of the clear colour (the same mapping the view uses for input).
    void setResolutionPolicy(ResolutionPolicy policy) { _policy = policy; }
    const Size& getDesignSize() const { return _designSize; }
    SDL_Renderer* getSdlRenderer() const { return _renderer; }
    // The font that writes a missing picture's name into its placeholder (none: the frame alone).
    void setPlaceholderFont(const std::string& fontPath);

    void beginFrame(const Color4B& clear) override;
    void endFrame() override;
    void drawRect(const AffineTransform& toWorld, const Size& size, const Color4B& color) override;
    void drawTexture(const AffineTransform& toWorld, const Size& size, Texture* texture, const Rect& source,
                     const Color4B& color, bool flipX, bool flipY) override;
    void drawQuads(Texture* texture, const QuadVertex* vertices, int quadCount, BlendMode blend) override;
    void drawPlaceholder(const AffineTransform& toWorld, const Size& size, const std::string& name) override;
    void pushClip(const Rect& worldRect) override;
    void popClip() override;

    // The SDL texture for an engine texture on this renderer (uploaded on first use); null if it cannot be.
    SDL_Texture* textureFor(Texture* texture);
    // How many quads the last frame drew, and in how many geometry calls.
    unsigned getQuadsDrawn() const { return _quadsDrawn; }
    unsigned getGeometryCalls() const { return _geometryCalls; }
    // Pictures drawn larger or smaller than their pixels are filtered (linear) instead of taking the nearest
    // pixel; for textures uploaded from then on. Off by default: the offscreen pixel tests draw 1:1.
    void setSmoothScaling(bool smooth) { _smoothScaling = smooth; }
    // Uploads every texture again on its next draw: the renderer's device lost them (a phone's GL context).
    void forgetUploads();
    // On by default; off, every quad is sent alone.
    void setBatching(bool batching);
    bool isBatching() const { return _batching; }
    // Sends the pending batch now.
    void flush();
    // Sends the pending batch if it draws `upload`, which is about to be destroyed.
    void flushIfDrawing(const SDL_Texture* upload) {
        if (_pendingQuads > 0 && _pendingTexture == upload) flush();
    }

private:
    struct PixelRect {
        int x, y, w, h;
    };
    void mapCorners(const AffineTransform& toWorld, const Size& size, float out[8]) const;
    // A design point (origin lower left) in output pixels (origin top left).
    void toPixel(const Vec2& world, float& x, float& y) const {
        x = _offsetX + world.x * _pixelsPerPointX;
        y = _offsetY + (_designHeight - world.y) * _pixelsPerPointY;
    }
    // Room for `count` quads (4 vertices each) at the end of the pending batch of `texture` and `blend`,
    // flushing first when the batch is of another kind; null while the clip is empty (nothing shows).
    SDL_Vertex* reserveQuads(SDL_Texture* texture, BlendMode blend, int count);
    // Closes the quads just written: drops any that SDL would refuse, so one bad quad cannot take the rest
    // of its batch with it; without batching, sends them one call each.
    void commitQuads(int count);
    // One geometry call for `quads` quads of the pending texture and blend mode, from quad `firstQuad` of
    // `_vertices` on.
    void send(int firstQuad, int quads);
    void applyClip();
    bool clippedAway() const { return !_clips.empty() && (_clips.back().w <= 0 || _clips.back().h <= 0); }

    SDL_Renderer* _renderer;
    uint64_t _serial;
    Size _designSize;
    ResolutionPolicy _policy = ResolutionPolicy::EXACT_FIT;
    float _pixelsPerPointX = 1, _pixelsPerPointY = 1;
    float _offsetX = 0, _offsetY = 0, _designHeight = 0;
    int _outputW = 0, _outputH = 0;
    std::vector<PixelRect> _clips;
    // The pending batch: its quads' vertices, their texture and blend mode.
    std::vector<SDL_Vertex> _vertices;
    int _pendingQuads = 0;
    SDL_Texture* _pendingTexture = nullptr;
    BlendMode _pendingBlend = BlendMode::ALPHA;
    bool _batching = true;
    bool _smoothScaling = false;
    // 0 1 2, 1 3 2 for every quad; only grows.
    std::vector<int> _indices;
    unsigned _quadsDrawn = 0;
    unsigned _geometryCalls = 0;
    std::string _placeholderFontPath;
    TTF_Font* _placeholderFont = nullptr;
};

} // namespace engine
