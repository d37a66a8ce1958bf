#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A decoded picture as plain bytes: rows from the top, tightly packed, 4 bytes per pixel (R, G, B, A) when
// the file has transparency and 3 (R, G, B) when it has none.
class Image {
public:
    // From a file (through the search paths) or from its bytes in memory. PNG and JPG only. False when the
    // bytes are not such a picture; the image is then empty.
    bool initWithImageFile(const std::string& fileName);
    bool initWithImageData(const uint8_t* bytes, size_t size);

    int getWidth() const { return _width; }
    int getHeight() const { return _height; }
    int getBytesPerPixel() const { return _bytesPerPixel; }
    bool hasAlpha() const { return _bytesPerPixel == 4; }
    const uint8_t* getData() const { return _pixels.data(); }
    size_t getDataLen() const { return _pixels.size(); }
    bool isEmpty() const { return _pixels.empty(); }

private:
    int _width = 0, _height = 0, _bytesPerPixel = 0;
    std::vector<uint8_t> _pixels;
};

} // namespace engine
