#pragma once

#include <string>

namespace engine {

// The desktop's clipboard (SDL's). Without a display there is none: setting fails and reading gives "".
bool setClipboardText(const std::string& text);
std::string getClipboardText();

} // namespace engine
