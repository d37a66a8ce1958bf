#pragma once

#include "engine/event/Touch.h"

// What the keys of a keyboard and the buttons of a game controller stand for in the game, in one place. A
// screen that takes keys passes them to the function its touches reach, so the game's own rules (the 0.06 s
// tap block, the treadmill's count, a popup or the tutorial over the screen) hold for both alike:
//   a tap (the race, the tutorial race, the treadmill)   Space, Enter; the controller's A
//   the booster                                          B; the controller's X
//   a tab of the menu                                    1 … 5; the one before or after: the shoulder buttons
//   the shown arena's start (the stadium)                a tap key
//   the arena before or after (the stadium)              Left, Right; the controller's direction pad
//   Back                                                 Escape, Backspace; the controller's B (the engine's BACK)
namespace GameKeys {

inline bool isTap(engine::KeyCode key) {
    return key == engine::KeyCode::SPACE || key == engine::KeyCode::ENTER || key == engine::KeyCode::PAD_A;
}

inline bool isBooster(engine::KeyCode key) {
    return key == engine::KeyCode::B || key == engine::KeyCode::PAD_X;
}

// The tab 1 … 5 the key chooses; 0 for any other key.
inline int tabOf(engine::KeyCode key) {
    const int n = static_cast<int>(key) - static_cast<int>(engine::KeyCode::NUM_0);
    return n >= 1 && n <= 5 ? n : 0;
}

// -1 for the tab before, +1 for the one after; 0 for any other key.
inline int tabStep(engine::KeyCode key) {
    if (key == engine::KeyCode::PAD_LEFT_SHOULDER) return -1;
    if (key == engine::KeyCode::PAD_RIGHT_SHOULDER) return 1;
    return 0;
}

// -1 for the page before, +1 for the one after; 0 for any other key.
inline int pageStep(engine::KeyCode key) {
    if (key == engine::KeyCode::LEFT) return -1;
    if (key == engine::KeyCode::RIGHT) return 1;
    return 0;
}

} // namespace GameKeys
