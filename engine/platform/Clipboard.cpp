/*
 * Exchanges text with SDL's clipboard, but only while SDL's video subsystem is initialized.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

namespace engine {

bool setClipboardText(const std::string& text) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string getClipboardText() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return {};
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    // Copied before SDL_free() releases the buffer.
    std::string copy(text);
    SDL_free(text);
    return copy;
}

} // namespace engine
