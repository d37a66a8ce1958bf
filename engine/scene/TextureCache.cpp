/*
 * Loads pictures by name, shares them, and lets go of those no one else uses. getPicture() looks
 * the name up in the atlas index first and falls back to the picture's own file; both ways load
 * through addImage(). The cache holds a reference to each texture, so a reference count of 1 means
 * that it is the last holder. tick() advances the clock that stamps each use, and releases unused
 * textures by idle time and by a byte budget.
 */
#include "engine/scene/TextureCache.h"

#include "engine/io/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    // The resolved path is the key, so two names that lead to the same file share one texture. A
    // name that cannot be resolved serves as its own key.
    const std::string& key = path.empty() ? fileName : path;
    if (Texture2D* cached = _textures.at(key)) {
        _lastUsed[cached] = _clock;
        return cached;
    }
    if (!path.empty()) {
        if (Texture2D* texture = Texture2D::createWithImageFile(path, fileName)) {
            _textures.insert(key, texture);
            _lastUsed[texture] = _clock;
            return texture;
        }
    }
    // insert() reports true the first time a name is added, which limits the message to one per
    // name. Failures are not cached, so a later call tries the file again.
    if (_reportedMissing.insert(fileName).second)
        std::fprintf(stderr, "engine: picture %s %s\n", fileName.c_str(),
                     path.empty() ? "not found" : "cannot be decoded");
    return nullptr;
}

void TextureCache::readAtlasIndex() {
    const std::vector<std::string>& paths = FileUtils::getInstance()->getSearchPaths();
    // A change of search paths can bring another index into reach, so the entries are read again
    // when the paths differ from those of the last reading.
    if (_indexRead && paths == _indexPaths) return;
    _indexRead = true;
    _indexPaths = paths;
    _atlasEntries.clear();
    const std::string text = FileUtils::getInstance()->getStringFromFile("atlas/index.txt");
    for (AtlasEntry& entry : parseAtlasIndex(text)) {
        // The name is copied first because the entry, its name included, is moved in the same
        // call.
        std::string name = entry.name;
        _atlasEntries.emplace(std::move(name), std::move(entry));
    }
}

bool TextureCache::isInAtlas(const std::string& name) {
    readAtlasIndex();
    return _atlasEntries.count(name) != 0;
}

TextureCache::Picture TextureCache::getPicture(const std::string& name) {
    readAtlasIndex();
    Picture picture;
    auto it = _atlasEntries.find(name);
    if (it != _atlasEntries.end()) {
        const AtlasEntry& e = it->second;
        Texture2D* atlas = addImage(e.atlas);
        // An atlas that is not there, or does not hold the part, leaves the picture to its own file.
        if (atlas && e.part.origin.x + e.part.size.width <= atlas->getPixelsWide() &&
            e.part.origin.y + e.part.size.height <= atlas->getPixelsHigh()) {
            // Every part of the atlas at its first picture, while its pixels are still in memory (they go once
            // it is drawn).
            if (!atlas->isOpaque() && !atlas->hasNotedParts())
                for (const auto& [other, entry] : _atlasEntries)
                    if (entry.atlas == e.atlas) atlas->notePart(entry.part);
            // Does nothing if the loop above has noted the part. It counts when the index was read
            // again after the atlas's first picture and brought new parts.
            atlas->notePart(e.part);
            picture.texture = atlas;
            picture.rect = e.part;
            picture.size = e.size;
            picture.offset = e.offset;
            return picture;
        }
    }
    picture.texture = addImage(name);
    if (picture.texture) {
        picture.size = picture.texture->getContentSize();
        picture.rect = Rect(Vec2(), picture.size);
    }
    return picture;
}

// A plain lookup: it loads nothing and does not renew the texture's last use.
Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    return _textures.at(path.empty() ? fileName : path);
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    forget(path.empty() ? fileName : path);
}

void TextureCache::removeUnusedTextures() {
    // Keys are gathered first, since forget() erases from the map being walked.
    std::vector<std::string> unused;
    for (const auto& [key, texture] : _textures)
        if (texture->getReferenceCount() == 1) unused.push_back(key);
    for (const auto& key : unused) forget(key);
}

void TextureCache::removeAllTextures() {
    _textures.clear();
    _lastUsed.clear();
    // Makes the next lookup read the atlas index again, even with unchanged search paths.
    _indexRead = false;
}

void TextureCache::forget(const std::string& key) {
    // The time stamp goes before the texture, while the pointer can still be looked up. A stamp
    // left behind could be taken over by a new texture at the same address.
    if (Texture2D* texture = _textures.at(key)) _lastUsed.erase(texture);
    _textures.erase(key);
}

namespace {
size_t bytesOf(const Texture2D& texture) {
    // Four bytes per pixel, counted from the dimensions whether or not the pixels are in memory.
    // Widening before the multiplication keeps large pictures from overflowing int.
    return static_cast<size_t>(texture.getPixelsWide()) * static_cast<size_t>(texture.getPixelsHigh()) * 4;
}
} // namespace

size_t TextureCache::getBytes() const {
    size_t total = 0;
    for (const auto& entry : _textures) total += bytesOf(*entry.second);
    return total;
}

void TextureCache::tick(float dt) {
    _clock += dt;
    // The common frame, nothing to release, looks and allocates nothing more.
    size_t total = 0;
    bool release = false, anyUnused = false;
    for (const auto& [key, texture] : _textures) {
        total += bytesOf(*texture);
        double& since = _lastUsed[texture];
        if (texture->getReferenceCount() > 1) {
            // A texture in use is stamped on each tick, so its idle time starts when the last
            // other holder lets go.
            since = _clock;
            continue;
        }
        anyUnused = true;
        // Within 10 µs of the limit counts as reached, as the director's frames do.
        if (_clock - since + 1e-5 >= _idleLimit) release = true;
    }
    // Being over budget releases nothing while all textures are in use.
    if (!anyUnused || (!release && total <= _budget)) return;
    struct Unused {
        std::string key;
        double since;
        size_t bytes;
    };
    std::vector<Unused> unused;
    for (const auto& [key, texture] : _textures)
        if (texture->getReferenceCount() <= 1) unused.push_back({key, _lastUsed[texture], bytesOf(*texture)});
    // Longest unused first, so the budget is met at the expense of the textures least recently
    // needed.
    std::sort(unused.begin(), unused.end(), [](const Unused& a, const Unused& b) { return a.since < b.since; });
    for (const Unused& u : unused) {
        // With a limit of 60 s and textures idle for 70, 20 and 5 s, the first goes in any case.
        // The second goes if the total is still over budget, and the third if that was not enough.
        // Because of the order, the first one that may stay ends the loop: those after it are no
        // older and the total no longer changes.
        if (_clock - u.since + 1e-5 < _idleLimit && total <= _budget) break;
        forget(u.key);
        total -= u.bytes;
    }
}

} // namespace engine
