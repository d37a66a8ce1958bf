#include "engine/io/Image.h"

#include "engine/io/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>
#include <cstring>

namespace engine {

bool Image::initWithImageFile(const std::string& fileName) {
    std::vector<uint8_t> bytes;
    if (!FileUtils::getInstance()->getContents(fileName, bytes)) {
        *this = Image();
        return false;
    }
    return initWithImageData(bytes.data(), bytes.size());
}

bool Image::initWithImageData(const uint8_t* bytes, size_t size) {
    *this = Image();
    if (!bytes || size == 0 || size > INT_MAX) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return false;
    SDL_Surface* decoded = IMG_Load_RW(rw, 1);
    if (!decoded) return false;

    SDL_bool colorKey = SDL_HasColorKey(decoded);
    const bool alpha = decoded->format->Amask != 0 || colorKey ||
                       (decoded->format->palette && decoded->format->palette->ncolors > 0 &&
                        [&] {
                            for (int i = 0; i < decoded->format->palette->ncolors; ++i)
                                if (decoded->format->palette->colors[i].a != 255) return true;
                            return false;
                        }());
    SDL_Surface* converted =
        SDL_ConvertSurfaceFormat(decoded, alpha ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(decoded);
    if (!converted) return false;

    _width = converted->w;
    _height = converted->h;
    _bytesPerPixel = alpha ? 4 : 3;
    const size_t row = static_cast<size_t>(_width) * static_cast<size_t>(_bytesPerPixel);
    _pixels.resize(row * static_cast<size_t>(_height));
    SDL_LockSurface(converted);
    for (int y = 0; y < _height; ++y)
        std::memcpy(_pixels.data() + row * static_cast<size_t>(y),
                    static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(converted->pitch) * y, row);
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

} // namespace engine
