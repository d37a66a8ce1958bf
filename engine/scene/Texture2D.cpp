#include "engine/scene/Texture2D.h"

#include "engine/io/Image.h"

#include <SDL.h>

namespace engine {

namespace {
bool everyPixelOpaque(SDL_Surface* rgba) {
    if (SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return opaque;
}

SDL_Surface* rgbaCopyOf(const Image& image) {
    const int bpp = image.getBytesPerPixel();
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.getData()), image.getWidth(),
                                                           image.getHeight(), bpp * 8, image.getWidth() * bpp,
                                                           bpp == 4 ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24);
    if (!view) return nullptr;
    // The surface above borrows the image's bytes; the copy is the texture's own.
    SDL_Surface* copy = SDL_ConvertSurfaceFormat(view, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(view);
    return copy;
}
} // namespace

Texture2D* Texture2D::createWithSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface) return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        if (!rgba) return nullptr;
    }
    auto* texture = new Texture2D();
    texture->_surface = rgba;
    texture->_width = rgba->w;
    texture->_height = rgba->h;
    texture->_path = name;
    texture->_opaque = everyPixelOpaque(rgba);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createWithImage(const Image& image, const std::string& name) {
    if (image.isEmpty()) return nullptr;
    return createWithSurface(rgbaCopyOf(image), name);
}

Texture2D* Texture2D::createWithImageFile(const std::string& fullPath, const std::string& name) {
    Image image;
    if (!image.initWithImageFile(fullPath)) return nullptr;
    Texture2D* texture = createWithImage(image, name);
    if (texture) texture->_sourceFile = fullPath;
    return texture;
}

SDL_Surface* Texture2D::pixels() {
    if (_surface || _sourceFile.empty()) return _surface;
    Image image;
    if (!image.initWithImageFile(_sourceFile) || image.getWidth() != _width || image.getHeight() != _height)
        return nullptr;
    _surface = rgbaCopyOf(image);
    return _surface;
}

void Texture2D::releasePixels() {
    if (!_surface || _sourceFile.empty()) return;
    SDL_FreeSurface(_surface);
    _surface = nullptr;
}

Texture2D::~Texture2D() {
    releaseBackendHandle();
    if (_surface) SDL_FreeSurface(_surface);
}

void Texture2D::setBackendHandle(uint64_t rendererSerial, void* handle, HandleDeleter deleter) {
    releaseBackendHandle();
    _backendSerial = rendererSerial;
    _backendHandle = handle;
    _deleter = deleter;
}

void Texture2D::releaseBackendHandle() {
    if (_backendHandle && _deleter) _deleter(_backendHandle, _backendSerial);
    _backendHandle = nullptr;
    _backendSerial = 0;
    _deleter = nullptr;
}

} // namespace engine
