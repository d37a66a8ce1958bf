/*
 * Holds a picture's RGBA pixels, what is known of its opacity, and one renderer's upload of it.
 * Each creation path ends in createWithSurface(), which converts the pixels and scans their alpha
 * once. Pictures decoded from a file also remember its path, which lets releasePixels() free the
 * surface and pixels() decode it again. The size and the opacity results stay valid while the
 * pixels are gone, but notePart() has to run while they are present.
 */
#include "engine/scene/Texture2D.h"

#include "engine/io/Image.h"

#include <SDL.h>

namespace engine {

namespace {
// Reads the fourth byte of each pixel as alpha, so the surface must be RGBA32. A negative width or
// height means that of the whole surface; the caller keeps the rectangle inside it, as nothing is
// checked here.
bool everyPixelOpaque(SDL_Surface* rgba, int x0 = 0, int y0 = 0, int w = -1, int h = -1) {
    if (w < 0) w = rgba->w;
    if (h < 0) h = rgba->h;
    // A surface that cannot be locked counts as not opaque, which costs blending but never a wrong
    // picture.
    if (SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) != 0) return false;
    bool opaque = true;
    for (int y = y0; y < y0 + h && opaque; ++y) {
        // Rows are pitch bytes apart, which can be more than width * 4.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = x0; x < x0 + w; ++x)
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return opaque;
}

// Expects four bytes per pixel (RGBA) or three (RGB), in rows without padding. The caller owns the
// result, null on failure.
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
        // The surface was handed over, so it is freed whether or not the conversion worked.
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
    // Set after creation, as this path is what allows the pixels to be released later.
    if (texture) texture->_sourceFile = fullPath;
    return texture;
}

SDL_Surface* Texture2D::pixels() {
    if (_surface || _sourceFile.empty()) return _surface;
    Image image;
    // A file that now has another size is refused, because _width, _height and the rectangles cut
    // from the texture belong to the old one.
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

bool Texture2D::isOpaqueIn(const Rect& source) const {
    if (_opaque) return true;
    // The source must fit within a single part; one that spans two adjoining opaque parts counts
    // as not opaque.
    for (const Rect& part : _opaqueParts)
        if (source.origin.x >= part.origin.x && source.origin.y >= part.origin.y &&
            source.origin.x + source.size.width <= part.origin.x + part.size.width &&
            source.origin.y + source.size.height <= part.origin.y + part.size.height)
            return true;
    return false;
}

void Texture2D::notePart(const Rect& part) {
    if (_opaque || !_surface) return;
    for (const Rect& noted : _notedParts)
        if (noted == part) return;
    // Recorded before the checks, so a part that is out of range or not opaque is not scanned
    // again.
    _notedParts.push_back(part);
    const int x = static_cast<int>(part.origin.x), y = static_cast<int>(part.origin.y);
    const int w = static_cast<int>(part.size.width), h = static_cast<int>(part.size.height);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > _width || y + h > _height) return;
    if (everyPixelOpaque(_surface, x, y, w, h)) _opaqueParts.push_back(part);
}

Texture2D::~Texture2D() {
    releaseBackendHandle();
    if (_surface) SDL_FreeSurface(_surface);
}

void Texture2D::setBackendHandle(uint64_t rendererSerial, void* handle, HandleDeleter deleter) {
    // The previous upload goes first, through its own deleter and serial; a texture holds one
    // upload at a time.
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
