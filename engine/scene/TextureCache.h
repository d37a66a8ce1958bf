#pragma once

#include "engine/base/RefMap.h"
#include "engine/scene/AtlasIndex.h"
#include "engine/scene/Texture2D.h"

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

// Pictures loaded from files (PNG, JPG through SDL2_image), one texture per full path. A file that is missing
// or cannot be decoded gives null and is reported once on stderr; drawing code shows a placeholder for it.
//
// Memory follows what is on screen: a texture that nothing but the cache holds (no sprite, animation or particle
// system of any screen) stays cached for a screen that comes back, but only for a while and within a budget.
// Once it has been unused for the idle limit it is released; while the cached textures together take more than
// the budget, the unused ones are released, those unused longest first. A texture something holds is never
// released, whatever the budget. Time is the director's: it calls tick() once a frame, after the pool drain.
class TextureCache {
public:
    static TextureCache* getInstance();

    // A picture by the name the game opens it by: its part of an atlas when the asset build packed it into one
    // (atlas/index.txt in the search paths, read again when they change), else its own file, whole. `size` is
    // the picture's own size and `offset` where `rect` sits in it from its top left (a trimmed atlas picture
    // leaves out its transparent border). Null texture when it cannot be loaded.
    struct Picture {
        Texture2D* texture = nullptr;
        Rect rect;
        Size size;
        Vec2 offset;
        bool isTrimmed() const { return offset != Vec2() || rect.size != size; }
    };
    Picture getPicture(const std::string& name);
    // Whether a name is packed into an atlas (after reading the index of the current search paths).
    bool isInAtlas(const std::string& name);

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

    // ---- the budget ----
    static constexpr size_t DEFAULT_BUDGET = 48u << 20;
    static constexpr float DEFAULT_IDLE_LIMIT = 20;
    void setBudget(size_t bytes) { _budget = bytes; }
    size_t getBudget() const { return _budget; }
    void setIdleLimit(float seconds) { _idleLimit = seconds; }
    float getIdleLimit() const { return _idleLimit; }
    // The pixels of every cached texture (4 bytes each, held once: by the texture until it is drawn, by the
    // renderer's upload after).
    size_t getBytes() const;
    size_t getCount() const { return _textures.size(); }
    // Advances the cache's clock and releases what the budget and the idle limit say.
    void tick(float dt);

private:
    TextureCache() = default;
    void forget(const std::string& key);
    void readAtlasIndex();

    RefMap<std::string, Texture2D> _textures;
    std::unordered_map<const Texture2D*, double> _lastUsed; // on the cache's clock
    double _clock = 0;
    size_t _budget = DEFAULT_BUDGET;
    float _idleLimit = DEFAULT_IDLE_LIMIT;
    std::set<std::string> _reportedMissing;
    // The atlas index of these search paths, by picture name.
    std::vector<std::string> _indexPaths;
    bool _indexRead = false;
    std::unordered_map<std::string, AtlasEntry> _atlasEntries;
};

} // namespace engine
