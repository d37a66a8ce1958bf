// Keys and a controller's buttons against the touches they stand for, in the menu: each case is played three
// ways (a touch, a key, a button of a controller: SDL's virtual joystick) from the same start, and all three must end
// the same, under the same rules: the treadmill's 0.06 s block and its count, a tab chosen (and the taps uploaded
// before the training tab is left), nothing while the tutorial runs or a popup is over the menu, and Back.
#include "../training/TrainingTest.h"

#include "VirtualPad.h"
#include "ui/GameKeys.h"

#include <functional>
#include <sstream>

using engine::KeyCode;
using engine::Vec2;

namespace {

const Vec2 kTreadmill(270, 600);
// The middle of a tab in the tab bar.
Vec2 tabAt(int tab) {
    return Vec2((static_cast<float>(tab) - 0.5f) * 108, 45);
}

// Each input is queued as the platform queues it and handed on in a frame of no time, so the three ways of a
// case meet the game's clock alike.
void fingerAt(const Vec2& p) {
    engine::Director::getInstance()->queueTouch(engine::EventTouch::Code::BEGAN, p);
    engine::Director::getInstance()->queueTouch(engine::EventTouch::Code::ENDED, p);
    engine::Director::getInstance()->step(0);
}

void press(KeyCode key) {
    engine::Director::getInstance()->queueKey(key, true);
    engine::Director::getInstance()->queueKey(key, false);
    engine::Director::getInstance()->step(0);
}

// The test's controller: SDL's virtual joystick.
VirtualPad* pad = nullptr;
void press(SDL_GameControllerButton button) {
    pad->press(button);
}

} // namespace

class MenuKeysTest : public TrainingTest {
protected:
    // What a case ends with, as one line to compare.
    std::string outcome(NodeTraining* page) {
        std::ostringstream s;
        s << "tab " << menu->getMenuType() << ", taps " << page->getTrainingTouchCount() << ", pending "
          << user()->getTPAddTime() << ", requests";
        for (const auto& p : protocols()) s << " " << p;
        s << ", dialog " << (dialog()->getState() == LayerPopUpBase::kStateOpen ? "open" : "closed");
        return s.str();
    }
};

TEST_F(MenuKeysTest, AKeyAndAControllerButtonDoWhatTheTouchDoesUnderTheSameRules) {
    using Act = std::function<void()>;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Act touch, key, pad; // an empty one: that way has no such input
        const char* expected;
    };
    auto taps = [](Act tap) {
        // One tap, then taps 0.05 s, 0.02 s and 0.1 s after it: the second falls in the 0.06 s block.
        return [tap] {
            for (float wait : {0.1f, 0.05f, 0.02f, 0.1f}) {
                engine::Director::getInstance()->step(wait);
                tap();
            }
        };
    };
    auto runningTraining = [] { running(kHour, kHour / 2); };
    const Case cases[] = {
        {"the treadmill, taps blocked for 0.06 s", runningTraining, taps([] { fingerAt(kTreadmill); }),
         taps([] { press(KeyCode::SPACE); }), taps([] { press(SDL_CONTROLLER_BUTTON_A); }),
         "tab 3, taps 3, pending 1500, requests, dialog closed"},
        {"the treadmill with Enter", runningTraining, taps([] { fingerAt(kTreadmill); }),
         taps([] { press(KeyCode::ENTER); }), nullptr, "tab 3, taps 3, pending 1500, requests, dialog closed"},
        {"the treadmill without a training", [] {}, taps([] { fingerAt(kTreadmill); }),
         taps([] { press(KeyCode::SPACE); }), taps([] { press(SDL_CONTROLLER_BUTTON_A); }),
         "tab 3, taps 0, pending 0, requests, dialog closed"},
        {"the treadmill under the settings popup",
         [=, this] {
             runningTraining();
             menu->callBackButtonSetting();
         },
         taps([] { fingerAt(kTreadmill); }), taps([] { press(KeyCode::SPACE); }),
         taps([] { press(SDL_CONTROLLER_BUTTON_A); }), "tab 3, taps 0, pending 0, requests, dialog closed"},
        // The dialog over the menu takes the tap key itself: its one button.
        {"the message dialog's button", [] { dialog()->openPopUp("알림", "확인", nullptr); },
         [] { fingerAt(worldOf(dialog()->getNodeButton1())); }, [] { press(KeyCode::ENTER); },
         [] { press(SDL_CONTROLLER_BUTTON_A); }, "tab 3, taps 0, pending 0, requests, dialog closed"},
        {"the next tab", [] {}, [] { fingerAt(tabAt(4)); }, [] { press(KeyCode::NUM_4); },
         [] { press(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER); }, "tab 4, taps 0, pending 0, requests, dialog closed"},
        {"the tab before", [] {}, [] { fingerAt(tabAt(2)); }, [] { press(KeyCode::NUM_2); },
         [] { press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); }, "tab 2, taps 0, pending 0, requests, dialog closed"},
        {"a tab further away", [] {}, [] { fingerAt(tabAt(5)); }, [] { press(KeyCode::NUM_5); }, nullptr,
         "tab 5, taps 0, pending 0, requests protocolMemberMailListR, dialog closed"},
        // Leaving a running training with taps not yet sent: they go up first, then the tab changes.
        {"leaving the treadmill with taps to send",
         [=] {
             runningTraining();
             user()->setTPAddTime(2000);
         },
         [] { fingerAt(tabAt(2)); }, [] { press(KeyCode::NUM_2); }, [] { press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); },
         "tab 2, taps 0, pending 0, requests protocolTrainingAddTime, dialog closed"},
        {"tabs while the tutorial runs", [] { user()->setTutorialState(2); }, [] { fingerAt(tabAt(1)); },
         [] { press(KeyCode::NUM_1); }, [] { press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); },
         "tab 3, taps 0, pending 0, requests, dialog closed"},
        {"tabs under the message dialog", [] { dialog()->openPopUp("알림", "확인", nullptr); },
         [] { fingerAt(tabAt(1)); }, [] { press(KeyCode::NUM_1); }, [] { press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER); },
         "tab 3, taps 0, pending 0, requests, dialog open"},
        // Back has no touch: Escape and the controller's B are the same key.
        {"Back asks whether to quit", [] {}, nullptr, [] { press(KeyCode::BACK); },
         [] { press(SDL_CONTROLLER_BUTTON_B); }, "tab 3, taps 0, pending 0, requests, dialog open"},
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
            NodeTraining* page = open();
            c.arrange();
            frames(70); // a dialog opened by the arrangement is open now, and hears keys
            act();
            frames(10); // a dialog the input opened has finished opening
            settle();   // a request it sent has reached the server
            EXPECT_EQ(outcome(page), c.expected);
        }
    }
}

TEST(GameKeys, WhatEachKeyStandsFor) {
    EXPECT_TRUE(GameKeys::isTap(KeyCode::SPACE));
    EXPECT_TRUE(GameKeys::isTap(KeyCode::ENTER));
    EXPECT_TRUE(GameKeys::isTap(KeyCode::PAD_A));
    EXPECT_FALSE(GameKeys::isTap(KeyCode::B));
    EXPECT_TRUE(GameKeys::isBooster(KeyCode::B));
    EXPECT_TRUE(GameKeys::isBooster(KeyCode::PAD_X));
    EXPECT_FALSE(GameKeys::isBooster(KeyCode::SPACE));
    for (int tab = 1; tab <= 5; ++tab)
        EXPECT_EQ(GameKeys::tabOf(static_cast<KeyCode>(static_cast<int>(KeyCode::NUM_0) + tab)), tab);
    EXPECT_EQ(GameKeys::tabOf(KeyCode::NUM_0), 0);
    EXPECT_EQ(GameKeys::tabOf(KeyCode::NUM_6), 0);
    EXPECT_EQ(GameKeys::tabStep(KeyCode::PAD_LEFT_SHOULDER), -1);
    EXPECT_EQ(GameKeys::tabStep(KeyCode::PAD_RIGHT_SHOULDER), 1);
    EXPECT_EQ(GameKeys::tabStep(KeyCode::LEFT), 0);
}
