#pragma once

#include "engine/base/Geometry.h"
#include "engine/platform/CommandLine.h"

#include <string>

namespace engine {

// What every desktop program does with the engine's flags before it launches: the per-user folder named
// after the program (or --data-dir), the resources (--resources, else `defaultResources`), and views made
// offscreen with --headless (at --window, else `frameSize` pixels; drawing only the frames a script saves) or as
// a window (at --window, else where and as large as it was last closed, kept in the writable folder's
// DesktopSettings file; --fullscreen; drawn with --renderer, else OpenGL when it works).
void applyDesktopOptions(const CommandLine::Options& options, const std::string& applicationName,
                         const std::string& defaultResources, const Size& frameSize);

} // namespace engine
