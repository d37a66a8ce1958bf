#include "engine/scene/TextureCache.h"

#include "engine/io/FileUtils.h"
#include "engine/io/Image.h"

#include <cstdio>

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache instance;
    return &instance;
}

Texture2D* TextureCache::addImage(const std::string& fileName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    const std::string& key = path.empty() ? fileName : path;
    if (Texture2D* cached = _textures.at(key)) return cached;
    if (!path.empty()) {
        Image image;
        if (image.initWithImageFile(path)) {
            if (Texture2D* texture = Texture2D::createWithImage(image, fileName)) {
                _textures.insert(key, texture);
                return texture;
            }
        }
    }
    if (_reportedMissing.insert(fileName).second)
        std::fprintf(stderr, "engine: picture %s %s\n", fileName.c_str(),
                     path.empty() ? "not found" : "cannot be decoded");
    return nullptr;
}

Texture2D* TextureCache::getTextureForKey(const std::string& fileName) const {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    return _textures.at(path.empty() ? fileName : path);
}

void TextureCache::removeTextureForKey(const std::string& fileName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(fileName);
    _textures.erase(path.empty() ? fileName : path);
}

void TextureCache::removeUnusedTextures() {
    std::vector<std::string> unused;
    for (const auto& [key, texture] : _textures)
        if (texture->getReferenceCount() == 1) unused.push_back(key);
    for (const auto& key : unused) _textures.erase(key);
}

void TextureCache::removeAllTextures() {
    _textures.clear();
}

} // namespace engine
