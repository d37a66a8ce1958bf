#pragma once

#include "engine/platform/HeadlessView.h"
#include "engine/platform/SdlRenderer.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

// Draws real pixels without a display: SDL's software renderer on a memory surface of the frame size.
// Input is injected at design points as on the headless view; any frame can be saved as a PNG or read back.
class OffscreenView : public HeadlessView {
public:
    // Null when SDL cannot make the surface or the renderer.
    static OffscreenView* create(const std::string& name, const Size& frameSize);
    ~OffscreenView() override;

    Renderer* getRenderer() override { return _renderer.get(); }
    SdlRenderer* getSdlRenderer() { return _renderer.get(); }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy) override;
    bool saveFrame(const std::string& path) override;

    // The pixel of the last frame at a design point (origin lower left); transparent black outside.
    Color4B getPixelAt(const Vec2& designPoint) const;
    // The pixel in frame pixels (origin top left).
    Color4B getFramePixel(int x, int y) const;
    // The whole last frame: rows from the top, 4 bytes a pixel (R, G, B, A), no padding.
    std::vector<uint8_t> copyFramePixels() const;

private:
    OffscreenView(const std::string& name, const Size& frameSize) : HeadlessView(name, frameSize) {}
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    std::unique_ptr<SdlRenderer> _renderer;
};

} // namespace engine
