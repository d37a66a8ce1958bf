// The race by keys and a controller against the touches they stand for: each case is played three ways (a
// touch, a key, a button of SDL's virtual joystick) from the same start, and all three must end the same,
// under the race's own rules: the 0.06 s tap block, the booster's gauge and its way through the block,
// nothing before the start, nothing under a dialog.
#include "RaceTest.h"

#include "keys/VirtualPad.h"
#include "ui/LayerPopUpCommon.h"

#include <cstdio>
#include <functional>

using engine::KeyCode;
using engine::Vec2;

namespace {

VirtualPad* pad = nullptr;

// Each input queued as the platform queues it and handed on in a frame of no time, so the three ways of a case
// meet the race's clock alike.
void press(KeyCode key) {
    engine::Director::getInstance()->queueKey(key, true);
    engine::Director::getInstance()->queueKey(key, false);
    engine::Director::getInstance()->step(0);
}
void press(SDL_GameControllerButton button) {
    pad->press(button);
}

} // namespace

class RaceKeysTest : public RaceTest {
protected:
    static void fingerAt(float x, float y) {
        tap(x, y);
        engine::Director::getInstance()->step(0);
    }
    // What the race ended with, as one line to compare.
    static std::string outcome() {
        LayerGame* race = layer();
        char line[160];
        std::snprintf(line, sizeof line, "taps %d, speed %.4f, gauge %.0f, move %d", race->getTouchCount(),
                      race->getMovement().getSpeed(), race->getBoosterGauage(), race->getCharacterMoveState());
        return line;
    }
};

TEST_F(RaceKeysTest, AKeyAndAControllerButtonTapAndBoostAsTheTouchDoesUnderTheSameRules) {
    using Act = std::function<void()>;
    // Taps 0.1 s, 0.05 s, 0.02 s and 0.1 s apart: the third falls in the block of the second.
    auto taps = [](Act tap) {
        return [tap] {
            for (float wait : {0.1f, 0.05f, 0.02f, 0.1f}) {
                engine::Director::getInstance()->step(wait);
                tap();
            }
        };
    };
    // A tap that fills the gauge, and the booster 0.02 s later, inside the tap's block.
    auto tapThenBoost = [](Act tap, Act boost) {
        return [tap, boost] {
            tap();
            engine::Director::getInstance()->step(0.02f);
            boost();
        };
    };
    const Act trackTouch = [] { fingerAt(270, 400); }, boosterTouch = [] { fingerAt(kBoosterX, kBoosterY); };
    const Act space = [] { press(KeyCode::SPACE); }, bKey = [] { press(KeyCode::B); };
    const Act buttonA = [] { press(SDL_CONTROLLER_BUTTON_A); }, buttonX = [] { press(SDL_CONTROLLER_BUTTON_X); };
    struct Case {
        const char* what;
        bool started;
        float gauge;
        bool dialog;
        Act touch, key, pad;
        const char* expected;
    };
    const Case cases[] = {
        {"taps, blocked for 0.06 s", true, 0, false, taps(trackTouch), taps(space), taps(buttonA),
         "taps 3, speed 1.4730, gauge 12, move 0"},
        {"Enter taps as Space does", true, 0, false, taps(trackTouch), taps([] { press(KeyCode::ENTER); }), nullptr,
         "taps 3, speed 1.4730, gauge 12, move 0"},
        {"the booster on a full gauge", true, 100, false, boosterTouch, bKey, buttonX,
         "taps 0, speed 2.0000, gauge 0, move 1"},
        {"the booster one short", true, 99, false, boosterTouch, bKey, buttonX,
         "taps 0, speed 0.0000, gauge 99, move 0"},
        {"the booster inside a tap's block", true, 96, false, tapThenBoost(trackTouch, boosterTouch),
         tapThenBoost(space, bKey), tapThenBoost(buttonA, buttonX), "taps 1, speed 2.4980, gauge 0, move 1"},
        {"taps before the start", false, 0, false, taps(trackTouch), taps(space), taps(buttonA),
         "taps 0, speed 0.0000, gauge 0, move -1"},
        {"taps under a dialog", true, 0, true, taps(trackTouch), taps(space), taps(buttonA),
         "taps 0, speed 0.0000, gauge 0, move 0"},
    };
    VirtualPad controller;
    pad = &controller;
    for (const Case& c : cases) {
        for (int way = 0; way < 3; ++way) {
            const Act& act = way == 0 ? c.touch : way == 1 ? c.key : c.pad;
            if (!act) continue;
            SCOPED_TRACE(testing::Message() << c.what << ", by " << (way == 0 ? "touch" : way == 1 ? "key" : "pad"));
            TearDown();
            SetUp();
            RacePeer peer;
            connectTo(peer);
            if (c.started)
                startRace(peer);
            else
                enterRace(peer);
            layer()->setBoosterGauage(c.gauge);
            if (c.dialog) {
                GameManager::getInstance()->getLayerPopUpCommon()->openPopUp("알림", nullptr);
                frames(10);
            }
            frames(5); // past any block
            act();
            EXPECT_EQ(outcome(), c.expected);
        }
    }
}
