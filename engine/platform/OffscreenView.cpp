/*
 * Draws frames in software into a memory surface and reads them back as a PNG, a single pixel or a
 * byte copy. The surface, the SDL renderer on it and the engine's renderer are built in that order
 * and destroyed in reverse, as each uses the one before. SDL may hold draw calls in a batch, so
 * every reader flushes before it looks at the surface.
 */
#include "engine/platform/OffscreenView.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

OffscreenView* OffscreenView::create(const std::string& name, const Size& frameSize) {
    const int w = static_cast<int>(std::lround(frameSize.width));
    const int h = static_cast<int>(std::lround(frameSize.height));
    if (w <= 0 || h <= 0) return nullptr;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        std::fprintf(stderr, "engine: no software renderer: %s\n", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    // The view gets the rounded size, so its point conversions agree with the surface: a width of
    // 99.6 makes both 100.
    auto* view = new OffscreenView(name, Size(static_cast<float>(w), static_cast<float>(h)));
    view->_surface = surface;
    view->_sdlRenderer = renderer;
    view->_renderer = std::make_unique<SdlRenderer>(renderer, view->getFrameSize());
    view->autorelease();
    return view;
}

OffscreenView::~OffscreenView() {
    _renderer.reset(); // before the SDL renderer it draws with
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    if (_surface) SDL_FreeSurface(_surface);
}

void OffscreenView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    GLView::setDesignResolutionSize(width, height, policy);
    // The renderer gets the same size and policy as the base class, so drawing and point
    // conversion stay in step.
    _renderer->setDesignSize(Size(width, height));
    _renderer->setResolutionPolicy(policy);
}

bool OffscreenView::saveFrame(const std::string& path) {
    SDL_RenderFlush(_sdlRenderer);
    return IMG_SavePNG(_surface, path.c_str()) == 0;
}

Color4B OffscreenView::getFramePixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= _surface->w || y >= _surface->h) return Color4B(0, 0, 0, 0);
    SDL_RenderFlush(_sdlRenderer);
    // Rows are found by the pitch, which can exceed width * 4. With a pitch of 40, pixel (3, 2)
    // starts at byte 2 * 40 + 3 * 4 = 92.
    const auto* row = static_cast<const uint8_t*>(_surface->pixels) + static_cast<size_t>(_surface->pitch) * y;
    const uint8_t* p = row + static_cast<size_t>(x) * 4; // RGBA32: bytes R, G, B, A
    return Color4B(p[0], p[1], p[2], p[3]);
}

std::vector<uint8_t> OffscreenView::copyFramePixels() const {
    SDL_RenderFlush(_sdlRenderer);
    const size_t row = static_cast<size_t>(_surface->w) * 4;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(_surface->h));
    for (int y = 0; y < _surface->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(_surface->pixels) + static_cast<size_t>(_surface->pitch) * y, row,
                    pixels.data() + row * static_cast<size_t>(y));
    return pixels;
}

Color4B OffscreenView::getPixelAt(const Vec2& designPoint) const {
    const Vec2 pixel = convertToFrame(designPoint);
    // Rounding down keeps points just outside the frame outside: -0.5 becomes -1, where a plain
    // cast would give pixel 0.
    return getFramePixel(static_cast<int>(std::floor(pixel.x)), static_cast<int>(std::floor(pixel.y)));
}

} // namespace engine
