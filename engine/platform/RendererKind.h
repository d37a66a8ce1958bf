#pragma once

#include <optional>
#include <string>

namespace engine {

// Which of SDL's renderers a window draws with. GL is OpenGL or OpenGL ES 2, whichever SDL has: it merges the
// frame's draws itself and leaves the filling of pixels to the graphics driver. SOFTWARE fills them on the CPU;
// it is the fallback when GL cannot be had and the choice for players with broken drivers. AUTOMATIC is GL
// when it works (or what SDL_RENDER_DRIVER names), else software.
enum class RendererKind { AUTOMATIC, SOFTWARE, GL };

// "software" and "gl"; nullopt for anything else.
inline std::optional<RendererKind> rendererKindFromName(const std::string& name) {
    if (name == "software") return RendererKind::SOFTWARE;
    if (name == "gl") return RendererKind::GL;
    return std::nullopt;
}

} // namespace engine
