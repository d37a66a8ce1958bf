#pragma once

#include "engine/scene/Scene.h"

namespace engine {

namespace ui {
class ListView;
}

constexpr float kDemoWidth = 540, kDemoHeight = 960;

// The demo's one scene: a background, an outlined Korean title, a nine-slice panel with its caption and button,
// three spinning boosters, drifting particles and a list of twenty rows (`listOut`); a tap outside the list
// sparkles. Needs the game's resources in the search paths. Also drawn by the renderer's tests.
Scene* buildDemoScene(ui::ListView*& listOut);

} // namespace engine
