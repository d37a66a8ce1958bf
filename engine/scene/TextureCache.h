#pragma once

#include "engine/base/RefMap.h"
#include "engine/scene/Texture2D.h"

#include <set>
#include <string>

namespace engine {

// Pictures loaded from files (PNG, JPG through SDL2_image), one texture per full path. A file that is missing
// or cannot be decoded gives null and is reported once on stderr; drawing code shows a placeholder for it.
class TextureCache {
public:
    static TextureCache* getInstance();

    // The cached texture for a file name (relative names go through the search paths), loading it on first
    // use. Null when it cannot be loaded.
    Texture2D* addImage(const std::string& fileName);
    Texture2D* getTextureForKey(const std::string& fileName) const;
    void removeTextureForKey(const std::string& fileName);
    // Drops every texture nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();

    // How many distinct files failed (each reported once).
    size_t getMissingCount() const { return _reportedMissing.size(); }

private:
    TextureCache() = default;
    RefMap<std::string, Texture2D> _textures;
    std::set<std::string> _reportedMissing;
};

} // namespace engine
