// Keys, their names and game controllers: what a keyboard or a pad sends is the key the game hears, and a
// script's `key` and `pad` lines send the same ones. The controller is SDL's virtual joystick, so no device
// is needed.
#include "../EngineTest.h"
#include "engine/event/KeyNames.h"
#include "engine/platform/GameControllers.h"
#include "engine/platform/SdlInput.h"

#include <SDL.h>

using namespace engine;

namespace {

// Every key code, in order.
std::vector<KeyCode> allKeys() {
    std::vector<KeyCode> keys;
    for (int k = static_cast<int>(KeyCode::NONE); k <= static_cast<int>(KeyCode::OTHER); ++k)
        keys.push_back(static_cast<KeyCode>(k));
    return keys;
}

} // namespace

TEST(KeyNames, EveryNamedKeyIsFoundByItsName) {
    for (KeyCode key : allKeys()) {
        const std::string_view name = keyName(key);
        if (name.empty()) continue;
        EXPECT_EQ(keyFromName(name), key) << name;
    }
    EXPECT_EQ(keyName(KeyCode::NONE), "");
    EXPECT_EQ(keyName(KeyCode::PAD_A), ""); // a pad's own buttons are `pad` names
    for (const char* name : {"space", "enter", "b", "1", "5", "f11", "back", "z", "0", "f12"})
        EXPECT_TRUE(keyFromName(name)) << name;
    for (const char* name : {"", "B", "Space", "f0", "f13", "10", "escape", "pad", "f1 "})
        EXPECT_FALSE(keyFromName(name)) << "'" << name << "'";
}

// A script's `pad NAME` must send what pressing that button on a real pad sends.
TEST(KeyNames, PadNamesAreSdlsAndSendWhatThePadSends) {
    int known = 0;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const char* sdlName = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b));
        ASSERT_NE(sdlName, nullptr);
        const auto byName = padButtonFromName(sdlName);
        const KeyCode sent = keyFromControllerButton(b);
        if (!byName) {
            EXPECT_EQ(sent, KeyCode::NONE) << sdlName << " is sent but has no name";
            continue;
        }
        ++known;
        EXPECT_EQ(*byName, sent) << sdlName;
    }
    EXPECT_EQ(known, 11);
    EXPECT_EQ(keyFromControllerButton(SDL_CONTROLLER_BUTTON_B), KeyCode::BACK);
}

TEST(SdlInput, KeysByLayoutOrPlace) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode place;
        Uint16 mod;
        KeyCode key;
    };
    const Case cases[] = {
        {SDLK_SPACE, SDL_SCANCODE_SPACE, KMOD_NONE, KeyCode::SPACE},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, KeyCode::ENTER},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_NONE, KeyCode::ENTER},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, KeyCode::F11}, // Alt+Enter: full screen
        {SDLK_F11, SDL_SCANCODE_F11, KMOD_NONE, KeyCode::F11},
        {SDLK_b, SDL_SCANCODE_B, KMOD_NONE, KeyCode::B},
        {SDLK_b, SDL_SCANCODE_B, KMOD_LSHIFT, KeyCode::B},
        // A French keyboard's top row sends '&' for the key that says 1: digits go by place.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, KMOD_NONE, KeyCode::NUM_1},
        {SDLK_5, SDL_SCANCODE_5, KMOD_NONE, KeyCode::NUM_5},
        {SDLK_0, SDL_SCANCODE_0, KMOD_NONE, KeyCode::NUM_0},
        {SDLK_KP_3, SDL_SCANCODE_KP_3, KMOD_NONE, KeyCode::NUM_3},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, KeyCode::BACK},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_NONE, KeyCode::BACK},
        {SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, KMOD_NONE, KeyCode::BACK},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, KMOD_NONE, KeyCode::LEFT},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_NONE, KeyCode::OTHER},
    };
    for (const Case& c : cases) {
        SDL_Keysym key{};
        key.sym = c.sym;
        key.scancode = c.place;
        key.mod = c.mod;
        EXPECT_EQ(keyFromSdl(key), c.key) << SDL_GetKeyName(c.sym);
    }
}

// The keys the director heard, in order, with whether they went down.
class ControllerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "0");
        Scene* scene = runScene();
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { heard.push_back({k, true}); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { heard.push_back({k, false}); };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    }
    void TearDown() override {
        for (int device : attached) SDL_JoystickDetachVirtual(device);
        EngineTest::TearDown();
    }

    // A virtual pad with every button SDL knows; returns its device index.
    int plugIn() {
        const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                     SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(device, 0) << SDL_GetError();
        attached.push_back(device);
        return device;
    }
    // The virtual pad's joystick, to set its buttons through.
    static SDL_Joystick* stick(int device) {
        return SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    }
    void setButton(int device, SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(stick(device), button, down ? 1 : 0), 0) << SDL_GetError();
    }
    // SDL reads the pads, the controllers queue their keys, the director hands them on.
    void deliver(GameControllers& pads) {
        pads.pump();
        frames(1);
    }

    struct Heard {
        KeyCode key;
        bool down;
        bool operator==(const Heard& o) const { return key == o.key && down == o.down; }
    };
    std::vector<Heard> heard;
    std::vector<int> attached;
};

TEST_F(ControllerTest, ButtonsArriveAsTheirKeysAndAPadCanComeAndGoWhileTheGameRuns) {
    GameControllers pads;
    ASSERT_TRUE(pads.isAvailable());
    EXPECT_EQ(pads.getCount(), 0);

    const int device = plugIn();
    deliver(pads);
    ASSERT_EQ(pads.getCount(), 1);

    struct Press {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    for (const Press& p :
         {Press{SDL_CONTROLLER_BUTTON_A, KeyCode::PAD_A}, Press{SDL_CONTROLLER_BUTTON_X, KeyCode::PAD_X},
          Press{SDL_CONTROLLER_BUTTON_B, KeyCode::BACK},
          Press{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::PAD_LEFT_SHOULDER},
          Press{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::PAD_RIGHT_SHOULDER},
          Press{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::LEFT}}) {
        heard.clear();
        setButton(device, p.button, true);
        deliver(pads);
        // Held: no repeats, however long.
        for (int i = 0; i < 30; ++i) deliver(pads);
        setButton(device, p.button, false);
        deliver(pads);
        EXPECT_EQ(heard, (std::vector<Heard>{{p.key, true}, {p.key, false}}))
            << SDL_GameControllerGetStringForButton(p.button);
    }

    // Buttons that stand for no key are not handed on.
    heard.clear();
    setButton(device, SDL_CONTROLLER_BUTTON_GUIDE, true);
    deliver(pads);
    EXPECT_TRUE(heard.empty());

    // Pulled out with A held: A comes up, and the pad is gone.
    setButton(device, SDL_CONTROLLER_BUTTON_A, true);
    deliver(pads);
    heard.clear();
    SDL_JoystickDetachVirtual(device);
    attached.clear();
    deliver(pads);
    EXPECT_EQ(pads.getCount(), 0);
    EXPECT_EQ(heard, (std::vector<Heard>{{KeyCode::PAD_A, false}}));

    // A second pad plugged in later works as the first did.
    const int again = plugIn();
    deliver(pads);
    EXPECT_EQ(pads.getCount(), 1);
    heard.clear();
    setButton(again, SDL_CONTROLLER_BUTTON_X, true);
    deliver(pads);
    EXPECT_EQ(heard, (std::vector<Heard>{{KeyCode::PAD_X, true}}));
}

TEST_F(ControllerTest, APadPluggedInBeforeTheGameStartsIsOpened) {
    // Someone else started SDL's controllers and heard the pad arrive.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    const int device = plugIn();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    {
        GameControllers pads;
        EXPECT_EQ(pads.getCount(), 1);
        EXPECT_EQ(pads.getNames(), std::vector<std::string>{"Virtual Controller"});
        setButton(device, SDL_CONTROLLER_BUTTON_A, true);
        deliver(pads);
        EXPECT_EQ(heard, (std::vector<Heard>{{KeyCode::PAD_A, true}}));
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
