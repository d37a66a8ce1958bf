#pragma once

#include "engine/base/Geometry.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Where the asset build put a picture inside an atlas: a line of atlas/index.txt,
// `<name> <atlas file> <x> <y> <w> <h> <width> <height> <left> <top> <opaque>`: the part in the atlas (pixels from
// its top left), the picture's own size, and where the part sits in the picture (a trimmed picture's part leaves
// out its fully transparent border).
struct AtlasEntry {
    std::string name;
    std::string atlas;
    Rect part;
    Size size;
    Vec2 offset; // of the part in the picture, from its top left
    bool opaque = false;
    bool isTrimmed() const {
        return offset != Vec2() || part.size.width != size.width || part.size.height != size.height;
    }
};

// The entries of an index; a line that is not a whole, sensible entry (a part outside its picture, a picture of
// no pixels) is left out.
std::vector<AtlasEntry> parseAtlasIndex(std::string_view text);

} // namespace engine
