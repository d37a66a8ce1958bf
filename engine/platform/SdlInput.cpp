/*
 * Translates SDL keyboard and controller input into the engine's key codes with two stateless
 * functions. Keyboard keys go through range checks first and a switch for the single keys, and the
 * order matters where one key fits two rules. An unmatched keyboard key still yields OTHER, while
 * an unmatched controller button yields NONE.
 */
#include "engine/platform/SdlInput.h"

#include <SDL.h>

namespace engine {

namespace {
// Works only while the engine's codes run in the same unbroken order as SDL's: SDLK_c is 2 past
// SDLK_a, so it becomes the code 2 past KeyCode::A.
KeyCode offset(KeyCode first, int by) {
    return static_cast<KeyCode>(static_cast<int>(first) + by);
}
} // namespace

KeyCode keyFromSdl(const SDL_Keysym& key) {
    const SDL_Keycode sym = key.sym;
    // Must come before the switch, which would turn the same key into ENTER whatever the
    // modifiers.
    if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT)) return KeyCode::F11;
    if (sym >= SDLK_a && sym <= SDLK_z) return offset(KeyCode::A, sym - SDLK_a);
    const SDL_Scancode place = key.scancode;
    if (place >= SDL_SCANCODE_1 && place <= SDL_SCANCODE_9) return offset(KeyCode::NUM_1, place - SDL_SCANCODE_1);
    if (place >= SDL_SCANCODE_KP_1 && place <= SDL_SCANCODE_KP_9)
        return offset(KeyCode::NUM_1, place - SDL_SCANCODE_KP_1);
    // Zero needs its own test because SDL places its scancode after 9, not before 1.
    if (place == SDL_SCANCODE_0 || place == SDL_SCANCODE_KP_0) return KeyCode::NUM_0;
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return offset(KeyCode::F1, sym - SDLK_F1);
    switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_BACKSPACE:
    case SDLK_AC_BACK:
        return KeyCode::BACK;
    case SDLK_MENU:
        return KeyCode::MENU;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::ENTER;
    case SDLK_SPACE:
        return KeyCode::SPACE;
    case SDLK_TAB:
        return KeyCode::TAB;
    case SDLK_LEFT:
        return KeyCode::LEFT;
    case SDLK_RIGHT:
        return KeyCode::RIGHT;
    case SDLK_UP:
        return KeyCode::UP;
    case SDLK_DOWN:
        return KeyCode::DOWN;
    default:
        return KeyCode::OTHER;
    }
}

KeyCode keyFromControllerButton(int button) {
    // The A, X and Y buttons get pad codes, distinct from the letter codes that keyFromSdl()
    // gives.
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return KeyCode::PAD_A;
    case SDL_CONTROLLER_BUTTON_B:
        return KeyCode::BACK;
    case SDL_CONTROLLER_BUTTON_X:
        return KeyCode::PAD_X;
    case SDL_CONTROLLER_BUTTON_Y:
        return KeyCode::PAD_Y;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return KeyCode::PAD_LEFT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return KeyCode::PAD_RIGHT_SHOULDER;
    case SDL_CONTROLLER_BUTTON_START:
        return KeyCode::PAD_START;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return KeyCode::UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return KeyCode::DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return KeyCode::LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return KeyCode::RIGHT;
    default:
        return KeyCode::NONE;
    }
}

} // namespace engine
