#pragma once

#include "engine/scene/Renderer.h"

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine {

class Image;

// A picture in memory (32-bit RGBA pixels, rows from the top), drawable by the SDL renderers, which upload it
// on first use and keep the upload with the texture. Pictures from files come from the `TextureCache`;
// labels make their own from rendered text.
//
// A picture decoded from a file lets its pixels go once the renderer holds its upload (releasePixels()), so
// the picture is not in memory twice; should a renderer need them again (a new renderer, a lost GPU context)
// pixels() decodes the file again. A picture made in memory keeps its pixels: there is nothing to decode.
class Texture2D : public Texture {
public:
    // Takes ownership of the surface (any format; converted to RGBA). Null when the surface is null.
    static Texture2D* createWithSurface(SDL_Surface* surface, const std::string& name);
    static Texture2D* createWithImage(const Image& image, const std::string& name);
    // Decodes the file at `fullPath` (PNG, JPG); null when it cannot be read or decoded.
    static Texture2D* createWithImageFile(const std::string& fullPath, const std::string& name);
    ~Texture2D() override;

    int getPixelsWide() const override { return _width; }
    int getPixelsHigh() const override { return _height; }
    const std::string& getPath() const override { return _path; }
    // Found when the picture is made: no pixel with alpha under 255 (backgrounds, panels, the track).
    bool isOpaque() const override { return _opaque; }
    // Whole or within one of the parts found opaque by notePart (an atlas's opaque pictures).
    bool isOpaqueIn(const Rect& source) const override;
    // A picture of an atlas: when every pixel of `part` is opaque, drawing it can go unblended and covers.
    void notePart(const Rect& part);
    // Whether any part has been noted (the pixels go once the atlas is drawn, so its parts are noted before).
    bool hasNotedParts() const { return !_notedParts.empty(); }
    Size getContentSize() const { return Size(static_cast<float>(_width), static_cast<float>(_height)); }

    // The RGBA pixels (SDL_PIXELFORMAT_RGBA32), decoded again from the file when they were let go; null when
    // that fails (the file changed or went).
    SDL_Surface* pixels();
    // Whether the pixels are in memory now.
    bool hasPixels() const { return _surface != nullptr; }
    // Frees the pixels of a picture from a file (a picture made in memory keeps its own).
    void releasePixels();

    // The renderer's upload of this texture. A renderer stores its own handle with its serial number; a
    // texture outliving its renderer never touches the dead handle (the renderer destroyed it).
    void* getBackendHandle(uint64_t rendererSerial) const {
        return rendererSerial == _backendSerial ? _backendHandle : nullptr;
    }
    using HandleDeleter = void (*)(void* handle, uint64_t rendererSerial);
    void setBackendHandle(uint64_t rendererSerial, void* handle, HandleDeleter deleter);

private:
    Texture2D() = default;
    void releaseBackendHandle();

    SDL_Surface* _surface = nullptr;
    int _width = 0, _height = 0;
    bool _opaque = false;
    std::vector<Rect> _opaqueParts, _notedParts;
    std::string _path;
    std::string _sourceFile; // the file the pixels can be decoded from again; empty for pictures made here
    void* _backendHandle = nullptr;
    uint64_t _backendSerial = 0;
    HandleDeleter _deleter = nullptr;
};

} // namespace engine
