// Picture files come from the resource tree and the game's downloads: whatever their bytes, decoding gives
// a consistent image or none.
#include "engine/io/Image.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Image image;
    if (image.initWithImageData(data, size)) {
        const size_t expected = static_cast<size_t>(image.getWidth()) * image.getHeight() * image.getBytesPerPixel();
        if (image.getDataLen() != expected) std::abort();
        volatile uint8_t sink = 0;
        for (size_t i = 0; i < image.getDataLen(); i += 97) sink = sink + image.getData()[i];
    }
    return 0;
}
