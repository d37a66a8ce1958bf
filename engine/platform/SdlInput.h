#pragma once

#include "engine/event/Touch.h"

#include <cstdint>

struct SDL_Keysym;

namespace engine {

// SDL's keys as the engine's key codes: letters by the layout's keycode, digits by their place (scancode),
// Escape, Backspace and Android's Back as BACK, Alt+Enter as F11 (the full-screen key). OTHER for the rest.
KeyCode keyFromSdl(const SDL_Keysym& key);
// An SDL_GameControllerButton as the key it stands for (B is BACK, the direction pad the arrows); NONE for
// the buttons the engine does not hand on (guide, the sticks' clicks, paddles).
KeyCode keyFromControllerButton(int button);

} // namespace engine
