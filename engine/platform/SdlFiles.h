#pragma once

#include "engine/io/FileUtils.h"

namespace engine {

// Files through SDL's own file access (SDL_RWFromFile): on a phone a relative name is read from the app's
// packaged assets, elsewhere it is a plain file. Installed with FileUtils::setResourceReader where the
// resources are packaged; a file larger than kMaxResourceBytes is refused.
FileUtils::ResourceReader sdlResourceReader();
constexpr size_t kMaxResourceBytes = 256u << 20;

} // namespace engine
