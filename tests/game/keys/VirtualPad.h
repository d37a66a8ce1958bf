#pragma once

// A game controller for the tests: SDL's virtual joystick, which the engine's GameControllers reads as it reads
// a pad plugged in while the game runs. A press reaches the game in a frame of no time, as a key does.
#include "engine/Director.h"
#include "engine/platform/GameControllers.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

class VirtualPad {
public:
    VirtualPad() {
        SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
        pads = std::make_unique<engine::GameControllers>();
        device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
        pads->pump();
        EXPECT_EQ(pads->getCount(), 1) << SDL_GetError();
    }
    ~VirtualPad() {
        SDL_JoystickDetachVirtual(device);
        pads->pump();
        pads.reset();
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // Down, then up: each change read by the controllers and handed to the game.
    void press(SDL_GameControllerButton button) {
        set(button, true);
        set(button, false);
    }

private:
    void set(SDL_GameControllerButton button, bool down) {
        SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
        ASSERT_NE(stick, nullptr);
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick, button, down ? 1 : 0), 0) << SDL_GetError();
        pads->pump();
        engine::Director::getInstance()->step(0);
    }

    std::unique_ptr<engine::GameControllers> pads;
    int device = -1;
};
