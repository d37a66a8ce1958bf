#pragma once

#include <cstdint>
#include <string>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace engine {

// Game controllers through SDL's controller API. Every pad that is plugged in, before the program starts or
// while it runs, is opened; one pulled out is closed, and the buttons it still held are released. A button
// is queued to the director as the key it stands for (SdlInput.h: A, X, Y, the shoulders, start; B is
// BACK, the direction pad the arrows), pressed and released, like a keyboard's keys; pads do not repeat.
//
// The window hands SDL's events to handleEvent as it polls them. Without a window (a test, a program with no
// display) pump() reads the controller events from SDL's queue itself.
class GameControllers {
public:
    // Starts SDL's controller subsystem and opens the pads already there; isAvailable() tells whether SDL
    // could.
    GameControllers();
    ~GameControllers();
    GameControllers(const GameControllers&) = delete;
    GameControllers& operator=(const GameControllers&) = delete;

    bool isAvailable() const { return _available; }
    // True when the event was a controller's (and is handled).
    bool handleEvent(const SDL_Event& event);
    // Lets SDL look at the devices and handles the controller events waiting in its queue; the joystick
    // events SDL sends alongside are dropped, so the queue does not fill.
    void pump();

    // The open pads, in the order they were plugged in.
    int getCount() const { return static_cast<int>(_pads.size()); }
    std::vector<std::string> getNames() const;

private:
    struct Pad {
        _SDL_GameController* controller;
        int32_t instance;
        uint32_t held; // one bit per SDL_GameControllerButton
    };
    void open(int deviceIndex);
    void close(int32_t instance);
    void button(int32_t instance, int button, bool pressed);

    bool _available = false;
    std::vector<Pad> _pads;
};

} // namespace engine
