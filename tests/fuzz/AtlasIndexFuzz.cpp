// The atlas index reader on any bytes: every entry it keeps is whole and its part lies inside its picture.
#include "engine/scene/AtlasIndex.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const engine::AtlasEntry& e : engine::parseAtlasIndex(text)) {
        if (e.name.empty() || e.atlas.empty()) std::abort();
        if (e.part.origin.x < 0 || e.part.origin.y < 0 || e.part.size.width <= 0 || e.part.size.height <= 0)
            std::abort();
        if (e.offset.x + e.part.size.width > e.size.width || e.offset.y + e.part.size.height > e.size.height)
            std::abort();
    }
    return 0;
}
