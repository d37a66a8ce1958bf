/*
 * Turns SDL's controller events into key presses and releases on the director. Events reach
 * handleEvent one at a time from the caller, or in batches through pump, and go on to open, close
 * or button. Those three share _pads, where a pad is found by its SDL instance id and carries a
 * bit mask of its held buttons. If the subsystem does not start, _available stays false and events
 * are left alone.
 */
#include "engine/platform/GameControllers.h"

#include "engine/Director.h"
#include "engine/platform/SdlInput.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>

namespace engine {

GameControllers::GameControllers() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fprintf(stderr, "engine: no game controllers: %s\n", SDL_GetError());
        return;
    }
    _available = true;
    // SDL announces these too, but only to the first who asked for controllers; an announced one that is
    // open already is skipped.
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_IsGameController(i)) open(i);
}

GameControllers::~GameControllers() {
    // Nothing was started, so there is no subsystem to give back. Otherwise the pads are closed
    // first, while SDL's controller code is still running.
    if (!_available) return;
    for (Pad& pad : _pads) SDL_GameControllerClose(pad.controller);
    _pads.clear();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::vector<std::string> GameControllers::getNames() const {
    std::vector<std::string> names;
    for (const Pad& pad : _pads) {
        const char* name = SDL_GameControllerName(pad.controller);
        // SDL may have no name for a pad; an empty string keeps one entry per pad.
        names.emplace_back(name ? name : "");
    }
    return names;
}

void GameControllers::open(int deviceIndex) {
    // A device index shifts as pads come and go, while the instance id stays with a pad as long as
    // it is connected, so the id is what gets stored.
    const int32_t instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    if (instance < 0) return;
    for (const Pad& pad : _pads)
        if (pad.instance == instance) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    _pads.push_back({controller, instance, 0});
}

void GameControllers::close(int32_t instance) {
    auto it = std::find_if(_pads.begin(), _pads.end(), [instance](const Pad& pad) { return pad.instance == instance; });
    if (it == _pads.end()) return;
    // A button held while the pad went would otherwise stay down for good.
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX && b < 32; ++b)
        if (it->held & (1u << b)) button(instance, b, false);
    // The releases above look the pad up in _pads again, so it may only be closed and erased after
    // them.
    SDL_GameControllerClose(it->controller);
    _pads.erase(it);
}

void GameControllers::button(int32_t instance, int button, bool pressed) {
    auto it = std::find_if(_pads.begin(), _pads.end(), [instance](const Pad& pad) { return pad.instance == instance; });
    if (it == _pads.end() || button < 0 || button >= 32) return;
    const uint32_t bit = 1u << button;
    // Only changes: a press of a held button (or a release of one that is up) is no news.
    if (pressed == ((it->held & bit) != 0)) return;
    // Kept for buttons without a key too. Pressing button 3 while button 0 is held turns 0001 into
    // 1001.
    it->held = pressed ? it->held | bit : it->held & ~bit;
    const KeyCode key = keyFromControllerButton(button);
    if (key != KeyCode::NONE) Director::getInstance()->queueKey(key, pressed);
}

bool GameControllers::handleEvent(const SDL_Event& e) {
    if (!_available) return false;
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
        // SDL puts a device index in this field when a pad is added, but an instance id when one
        // is removed.
        open(e.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(e.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        button(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMAPPED:
    case SDL_CONTROLLERTOUCHPADDOWN:
    case SDL_CONTROLLERTOUCHPADMOTION:
    case SDL_CONTROLLERTOUCHPADUP:
    case SDL_CONTROLLERSENSORUPDATE:
        return true;
    default:
        return false;
    }
}

void GameControllers::pump() {
    if (!_available) return;
    SDL_PumpEvents();
    SDL_Event events[64];
    int n;
    // Takes only the controller range and leaves other events queued. With 150 waiting, the rounds
    // bring 64, 64 and 22.
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_CONTROLLERAXISMOTION, SDL_CONTROLLERSENSORUPDATE)) > 0)
        for (int i = 0; i < n; ++i) handleEvent(events[i]);
    SDL_FlushEvents(SDL_JOYAXISMOTION, SDL_JOYBATTERYUPDATED);
}

} // namespace engine
