#include "engine/io/Image.h"

#include "engine/io/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>
#include <climits>
#include <cstring>

namespace engine {

namespace {

// Pictures larger than this are refused before decoding: a header may claim any size, and the decoder
// would allocate it (the game's largest picture is 540 × 960).
constexpr uint32_t kMaxSide = 8192;
constexpr uint64_t kMaxPixels = 4096ULL * 4096ULL;

uint32_t bigEndian16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 8 | p[1];
}
uint32_t bigEndian32(const uint8_t* p) {
    return bigEndian16(p) << 16 | bigEndian16(p + 2);
}

// The size a PNG says it has: the IHDR chunk always comes first.
bool pngSize(const uint8_t* b, size_t size, uint32_t& w, uint32_t& h) {
    if (size < 24 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    w = bigEndian32(b + 16);
    h = bigEndian32(b + 20);
    return true;
}

// The size a JPEG says it has: the first start-of-frame marker's, found by walking the segments.
bool jpegSize(const uint8_t* b, size_t size, uint32_t& w, uint32_t& h) {
    size_t i = 2;
    while (i + 4 <= size) {
        if (b[i] != 0xFF) return false;
        const uint8_t marker = b[i + 1];
        if (marker == 0xFF) { // fill byte
            ++i;
            continue;
        }
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { // no length
            i += 2;
            continue;
        }
        const size_t length = bigEndian16(b + i + 2);
        if (length < 2) return false;
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            if (i + 9 > size) return false;
            h = bigEndian16(b + i + 5);
            w = bigEndian16(b + i + 7);
            return true;
        }
        i += 2 + length;
    }
    return false;
}

bool sizeIsSane(uint32_t w, uint32_t h) {
    return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && static_cast<uint64_t>(w) * h <= kMaxPixels;
}

} // namespace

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
    // Only the two formats the game ships, told by their signatures: SDL2_image would otherwise try every
    // decoder it has (SVG, TGA, …) on bytes that merely look like one.
    static const uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    const bool png = size >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0;
    const bool jpeg = !png && size >= sizeof kJpeg && std::memcmp(bytes, kJpeg, sizeof kJpeg) == 0;
    if (!png && !jpeg) return false;
    uint32_t claimedW = 0, claimedH = 0;
    if (!(png ? pngSize(bytes, size, claimedW, claimedH) : jpegSize(bytes, size, claimedW, claimedH)) ||
        !sizeIsSane(claimedW, claimedH))
        return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) return false;
    // The decoders themselves: the typed loader would still sniff for other formats.
    SDL_Surface* decoded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
    if (!decoded) return false;

    SDL_bool colorKey = SDL_HasColorKey(decoded);
    const bool alpha = decoded->format->Amask != 0 || colorKey ||
                       (decoded->format->palette && decoded->format->palette->ncolors > 0 && [&] {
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
