#pragma once

#include "engine/event/Touch.h"

#include <optional>
#include <string_view>

namespace engine {

// The names of keys and of a game controller's buttons, as scripts and settings write them.
//
// Keys: "a" … "z", "0" … "9", "f1" … "f12", "space", "enter", "tab", "back", "menu", "left", "right", "up",
// "down". Controller buttons take the names SDL gives them: "a", "b", "x", "y", "leftshoulder",
// "rightshoulder", "start", "dpup", "dpdown", "dpleft", "dpright"; each stands for the key the controller
// sends (its B is BACK, its direction pad the arrows). Names are lower case.
std::optional<KeyCode> keyFromName(std::string_view name);
std::optional<KeyCode> padButtonFromName(std::string_view name);
// The key's name for keyFromName; "" for NONE, OTHER and the controller's own buttons.
std::string_view keyName(KeyCode key);

} // namespace engine
