/*
 * Builds a resource reader from two stateless callbacks, each opening and closing its own SDL
 * handle per call.
 */
#include "engine/platform/SdlFiles.h"

#include <SDL.h>

namespace engine {

FileUtils::ResourceReader sdlResourceReader() {
    FileUtils::ResourceReader reader;
    reader.exists = [](const std::string& path) {
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) return false;
        SDL_RWclose(file);
        return true;
    };
    reader.read = [](const std::string& path, std::vector<uint8_t>& out) {
        out.clear();
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) return false;
        const Sint64 size = SDL_RWsize(file);
        // SDL_RWsize gives a negative number on failure; testing sign and bound before the resize
        // keeps a bad size from being allocated.
        bool ok = size >= 0 && static_cast<uint64_t>(size) <= kMaxResourceBytes;
        if (ok) {
            out.resize(static_cast<size_t>(size));
            ok = size == 0 || SDL_RWread(file, out.data(), 1, out.size()) == out.size();
        }
        SDL_RWclose(file);
        // A short read leaves no partial bytes behind with the false result.
        if (!ok) out.clear();
        return ok;
    };
    return reader;
}

} // namespace engine
