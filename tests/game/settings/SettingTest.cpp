// The menu's options dialog on a running scene: real touches, the sound requests of a silent backend, the
// option file in a temporary folder and a host that notes what the dialog asks of it.
#include "ui/UiGameTest.h"

#include "data/UserData.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/OffscreenView.h"
#include "engine/platform/SilentAudioBackend.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"
#include "host/HostServices.h"
#include "settings/LayerPopUpSetting.h"
#include "ui/GameManager.h"
#include "ui/LayerToastMessage.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace engine;
using Kind = SilentAudioBackend::Request::Kind;

namespace {

// Every call of the host services the dialog uses, one line each.
class RecordingHost : public HostServices {
public:
    // The vector is borrowed, not owned: it lives in the fixture, and TearDown uninstalls this
    // host before the fixture goes away.
    explicit RecordingHost(std::vector<std::string>* calls) : calls(calls) {}
    void showCouponDialog(int64_t memberUID) override { calls->push_back("coupon " + std::to_string(memberUID)); }
    void openNotice(int64_t memberUID) override { calls->push_back("notice " + std::to_string(memberUID)); }
    void loadURLOnDeviceBrowser(const std::string& url) override { calls->push_back("browser " + url); }
    void copyTextClipBoard(const std::string& text) override { calls->push_back("clipboard " + text); }

private:
    std::vector<std::string>* calls;
};

using ButtonOf = NodeButton* (LayerPopUpSetting::*)() const;
using SettingOf = bool (UserData::*)() const;

// Maps the node's own rectangle, from its origin to its content size, through its parents to the
// world. A scale still being animated would change the result, so layout checks wait until the
// dialog is fully open.
Rect worldBox(const Node* node) {
    return node->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, node->getContentSize()));
}

} // namespace

// Holds the dialog and the places where its effects show: the session's settings, the backend's
// sound requests and the lines noted by the host. Each test starts from a fresh session, so a
// switch begins on and its first press turns it off.
class SettingPopUp : public UiGameTest {
protected:
    static constexpr int kOpeningFrames = 7;  // the 0.1 s opening, a frame past it
    static constexpr int kPressFrames = 4;    // a button's 0.03 s shrink, its callback, 0.03 s growing back
    static constexpr int kClosingFrames = 14; // 0.1 s fading, 0.1 s pause
    // 2^32 + 1: its low 32 bits are 1, so the shown number "1" and the full number passed to the
    // host can be told apart.
    static constexpr int64_t kMemberUID = 4294967297;

    void SetUp() override {
        UiGameTest::SetUp();
        UserData::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        AudioEngine::end();
        auto backend = std::make_unique<SilentAudioBackend>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards. It
        // is borrowed, for use between SetUp and TearDown.
        sound = backend.get();
        AudioEngine::getInstance()->setBackend(std::move(backend));
        toast = LayerToastMessage::create();
        toast->retain(); // the manager's reference, released when it is reset
        GameManager::getInstance()->setLayerToastMessage(toast);
        HostServices::install(std::make_unique<RecordingHost>(&calls));
        UserData::getInstance()->getObjectMemberData()->setMemberUID(kMemberUID);
        popup = keep(LayerPopUpSetting::create());
    }
    void TearDown() override {
        HostServices::install(nullptr);
        AudioEngine::end(); // the volumes belong to the process, not to one test
        GameManager::resetInstanceForTests();
        UserData::resetInstanceForTests();
        UiGameTest::TearDown();
    }

    // Opens the dialog and waits out the animation, since buttons answer only in the open state.
    // ASSERT needs a void function, and a failure returns from this helper alone, not from the
    // calling test.
    void open() {
        ASSERT_TRUE(popup->openPopUp());
        frames(kOpeningFrames);
        ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    }
    // Waits until the button has shrunk, run its callback and grown back, so the caller sees the
    // result at once and can press again.
    void pressButton(NodeButton* button) {
        tap(middleOf(button));
        frames(kPressFrames);
    }
    // What a restart finds: a fresh session that has read the option file.
    static UserData* restart() {
        // Dropping the session leaves the option file as the source of the values, which shows
        // what was really saved. Fetch UserData again after this call instead of keeping an older
        // pointer; the dialog, GameManager and AudioEngine are not reset.
        UserData::resetInstanceForTests();
        UserData::getInstance()->loadOptionData();
        return UserData::getInstance();
    }
    static std::string pictureOf(NodeButton* button) { return button->getSpriteButtonFrame()->getFileName(); }
    bool musicPlaying() const { return AudioEngine::getInstance()->isBackgroundMusicPlaying(); }
    // Paths of the requests of one kind since the last clear, relative to the resources.
    std::vector<std::string> requests(Kind kind) const {
        std::vector<std::string> paths;
        // rfind with position 0 can match only at the start, so it works as a prefix test: root +
        // "sound/bgm_2.mp3" becomes "sound/bgm_2.mp3", and a path outside the root is kept whole.
        const std::string root = std::string(RUNNER_RESOURCE_DIR) + "/";
        for (const auto& r : sound->getRequests())
            if (r.kind == kind) paths.push_back(r.path.rfind(root, 0) == 0 ? r.path.substr(root.size()) : r.path);
        return paths;
    }

    LayerPopUpSetting* popup = nullptr;
    LayerToastMessage* toast = nullptr;
    SilentAudioBackend* sound = nullptr;
    std::vector<std::string> calls;
};

TEST_F(SettingPopUp, EachSwitchFlipsItsSettingItsPictureAndTheSavedOptions) {
    struct Case {
        const char* name;
        ButtonOf button;
        SettingOf setting;
        const char* onPicture;
        const char* offPicture;
    };
    const Case cases[] = {
        {"sound", &LayerPopUpSetting::getNodeButtonSound, &UserData::getMscVolume, "sprite/btn_sound_on.png",
         "sprite/btn_sound_off.png"},
        {"effect", &LayerPopUpSetting::getNodeButtonEffect, &UserData::getSndVolume, "sprite/btn_effect_on.png",
         "sprite/btn_effect_off.png"},
        {"vibration", &LayerPopUpSetting::getNodeButtonVibration, &UserData::getFlagVib, "sprite/btn_vibrationon.png",
         "sprite/btn_vibrationoff.png"},
    };
    const SettingOf all[] = {&UserData::getMscVolume, &UserData::getSndVolume, &UserData::getFlagVib};
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NodeButton* button = (popup->*c.button)();
        const Rect place = worldBox(button);
        // Off first, then on, so each case leaves its setting as it found it and the next one
        // again starts with all three on.
        for (bool on : {false, true}) {
            SCOPED_TRACE(on ? "back on" : "off");
            pressButton(button);
            EXPECT_EQ((UserData::getInstance()->*c.setting)(), on);
            EXPECT_EQ(pictureOf(button), on ? c.onPicture : c.offPicture);
            EXPECT_EQ(worldBox(button), place); // the new picture fits the old place
            UserData* after = restart();
            // The case's own setting follows the press and the others must stay true: after effect
            // goes off, the file must give sound true, effect false, vibration true.
            for (SettingOf setting : all) EXPECT_EQ((after->*setting)(), setting == c.setting ? on : true);
        }
    }
}

// Music and effects are two sounds: each switch silences its own and leaves the other, also after a restart.
TEST_F(SettingPopUp, EachSoundSwitchSilencesOnlyItsOwnSound) {
    // The WhenOff fields give what is expected with the case's switch off; with it on, everything
    // is expected to sound at volume 1. Sound off, for example, means no music, volumes 0 and 1,
    // and effects still requested.
    struct Case {
        const char* name;
        ButtonOf button;
        bool musicWhenOff;
        float musicVolumeWhenOff, effectsVolumeWhenOff;
        bool effectWhenOff;
    };
    const Case cases[] = {
        {"sound", &LayerPopUpSetting::getNodeButtonSound, false, 0, 1, true},
        {"effect", &LayerPopUpSetting::getNodeButtonEffect, true, 1, 0, false},
    };
    GameManager* game = GameManager::getInstance();
    AudioEngine* audio = AudioEngine::getInstance();
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game->playBackGroundMusic("sound/bgm_2.mp3", true);
        ASSERT_TRUE(musicPlaying());
        for (bool on : {false, true}) {
            SCOPED_TRACE(on ? "back on" : "off");
            pressButton((popup->*c.button)());
            EXPECT_EQ(musicPlaying(), on || c.musicWhenOff);
            EXPECT_EQ(audio->getBackgroundMusicVolume(), on ? 1.0f : c.musicVolumeWhenOff);
            EXPECT_EQ(audio->getEffectsVolume(), on ? 1.0f : c.effectsVolumeWhenOff);
            for (bool restarted : {false, true}) {
                SCOPED_TRACE(restarted ? "after a restart" : "at once");
                if (restarted) {
                    restart();
                    // A new process would start without music, so the track that may still be
                    // playing is stopped before the menu's start is tried again.
                    audio->stopBackgroundMusic();
                }
                // Earlier starts, such as the one made when the sound is switched back on, must
                // not enter the counts below.
                sound->clearRequests();
                if (restarted) game->playBackGroundMusic("sound/bgm_2.mp3", true); // the menu's start
                game->playEffectMusic("sound/effect_1.mp3");
                // || binds tighter than ?:, so this reads (on || effectWhenOff) ? 1 : 0. With the
                // effect switch off that gives 0: a muted effect must not even reach the backend.
                EXPECT_EQ(requests(Kind::PLAY_EFFECT).size(), on || c.effectWhenOff ? 1u : 0u);
                if (restarted) {
                    // Checked only after a restart: in the first pass nothing asks for music after
                    // the clearing, and musicPlaying() above has covered that state.
                    EXPECT_EQ(requests(Kind::PLAY_MUSIC).size(), on || c.musicWhenOff ? 1u : 0u);
                }
            }
        }
    }
}

TEST_F(SettingPopUp, MusicOffStopsItAndOnStartsTheMenuMusicAgainFromItsStart) {
    GameManager::getInstance()->playBackGroundMusic("sound/bgm_1.mp3", true); // whatever played before
    open();
    sound->clearRequests();
    pressButton(popup->getNodeButtonSound());
    EXPECT_FALSE(musicPlaying());
    EXPECT_EQ(requests(Kind::STOP_MUSIC).size(), 1u);
    EXPECT_TRUE(requests(Kind::PLAY_MUSIC).empty());

    sound->clearRequests();
    pressButton(popup->getNodeButtonSound());
    EXPECT_TRUE(musicPlaying());
    // The track is fixed, not remembered: bgm_1 was playing before the switch went off, yet bgm_2
    // is requested. The whole list is compared, so a second start would fail too.
    EXPECT_EQ(requests(Kind::PLAY_MUSIC), std::vector<std::string>{"sound/bgm_2.mp3"});
    EXPECT_TRUE(requests(Kind::RESUME_MUSIC).empty());
    ASSERT_FALSE(sound->getRequests().empty());
    const auto& started = sound->getRequests().back();
    EXPECT_EQ(started.kind, Kind::PLAY_MUSIC);
    EXPECT_TRUE(started.loop);
    EXPECT_EQ(started.volume, 1.0f);
}

// The notification switch is kept like the others: pressed, its picture turns off and the option file is written,
// and a dialog made after a restart shows what the player left; the other switches stay as they were.
TEST_F(SettingPopUp, PushSwitchIsSavedAndShownAgainAfterARestart) {
    open();
    for (bool off : {true, false}) {
        SCOPED_TRACE(off ? "off" : "back on");
        const char* picture = off ? "sprite/btn_noticeon_off.png" : "sprite/btn_noticeon_on.png";
        pressButton(popup->getNodeButtonPush());
        EXPECT_EQ(pictureOf(popup->getNodeButtonPush()), picture);
        UserData* after = restart();
        EXPECT_EQ(after->getIsPushOff(), off);
        EXPECT_TRUE(after->getMscVolume() && after->getSndVolume() && after->getFlagVib());
        LayerPopUpSetting* again = keep(LayerPopUpSetting::create());
        EXPECT_EQ(pictureOf(again->getNodeButtonPush()), picture);
    }
    EXPECT_TRUE(calls.empty());
}

// Shown, copied and fitted to the bar: the user number is the UID's low 32 bits read as a signed number.
TEST_F(SettingPopUp, UserNumberIsTheLowThirtyTwoBitsSignedAndCopiesAsShown) {
    struct Case {
        int64_t uid;
        const char* text;
    };
    // Worked from the bits: 4294967297 is 2^32 + 1, leaving 1; 2147483648 sets only bit 31, the
    // sign, giving -2147483648; 4294967295 has all 32 bits set, giving -1; -4294967296 has 32 zero
    // low bits, giving 0; 0x123456789ab keeps 0x456789ab, which is 1164413355.
    const Case cases[] = {
        {4294967297, "1"}, {2147483648, "-2147483648"}, {2147483647, "2147483647"},   {4294967295, "-1"},
        {42, "42"},        {-4294967296, "0"},          {0x123456789ab, "1164413355"}};
    Sprite* panel = popup->getSpriteBackground();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Set before opening, because the label takes its number when the dialog opens and does
        // not follow later changes.
        UserData::getInstance()->getObjectMemberData()->setMemberUID(c.uid);
        open();
        Label* number = popup->getLabelUserId();
        EXPECT_EQ(number->getString(), c.text);
        const Rect shown = worldBox(number), copy = worldBox(popup->getNodeButtonCopy());
        EXPECT_LT(shown.getMaxX(), copy.getMinX());
        EXPECT_GT(shown.getMinY(), worldBox(panel).getMinY());

        calls.clear();
        pressButton(popup->getNodeButtonCopy());
        EXPECT_EQ(calls, std::vector<std::string>{std::string("clipboard ") + c.text});
        ASSERT_NE(toast->getLabelMessage(), nullptr);
        EXPECT_EQ(toast->getLabelMessage()->getString(), "복사 되었습니다");
        EXPECT_EQ(toast->getParent(), scene);

        popup->closePopUp();
        // An opening is refused unless the dialog is closed, so without this full wait the next
        // case's number would not be shown.
        frames(kClosingFrames);
        ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    }
}

TEST_F(SettingPopUp, CouponNoticeAndReviewGoToTheHost) {
    struct Case {
        const char* name;
        ButtonOf button;
        std::string call;
    };
    const Case cases[] = {
        {"coupon", &LayerPopUpSetting::getNodeButtonCoupon, "coupon 4294967297"},
        {"notice", &LayerPopUpSetting::getNodeButtonNotice, "notice 4294967297"},
        {"review", &LayerPopUpSetting::getNodeButtonReview,
         std::string("browser ") + LayerPopUpSetting::getReviewURL()},
    };
    EXPECT_EQ(std::string(LayerPopUpSetting::getReviewURL()).rfind("https://", 0), 0u);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        pressButton((popup->*c.button)());
        EXPECT_EQ(calls, std::vector<std::string>{c.call});
        EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    }
    EXPECT_TRUE(std::filesystem::is_empty(writable));
}

// While attached every touch is the dialog's, and only an open dialog presses a button; once closed and
// detached it takes nothing, so the menu under it hears the touches again.
TEST_F(SettingPopUp, TouchesAreClaimedWhileShownAndPressOnlyWhileOpen) {
    listenUnderEverything();
    UserData* data = UserData::getInstance();
    // Run after each touch that must have no effect: settings still on, nothing asked of the host,
    // no touch passed below. The touch count is not reset in this test, so a single leak would
    // fail the later checks as well.
    auto nothingChanged = [&] {
        EXPECT_TRUE(data->getMscVolume() && data->getSndVolume() && data->getFlagVib());
        EXPECT_TRUE(calls.empty());
        EXPECT_EQ(touchesBelow, 0);
    };
    // The same point is tapped while opening, while fading and after the close, so the different
    // outcomes come from the dialog's state and not from the place.
    const Vec2 soundButton = middleOf(popup->getNodeButtonSound());

    ASSERT_TRUE(popup->openPopUp());
    frames(1);
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateAnimating);
    tap(soundButton);
    // A button acts only after its shrink, so the test waits that long before checking that
    // nothing happened.
    frames(kPressFrames);
    nothingChanged();

    frames(kOpeningFrames);
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    const Rect panel = worldBox(popup->getSpriteBackground());
    // The dimmed menu's corners, the title, the gap between the boxes, the bar's caption, beside the close button.
    for (Vec2 point : {Vec2(5, 5), Vec2(535, 955), Vec2(panel.getMidX(), panel.getMaxY() - 40),
                       Vec2(panel.getMidX(), panel.getMinY() + 330), Vec2(panel.getMinX() + 70, panel.getMinY() + 115),
                       Vec2(panel.getMinX() + 40, panel.getMinY() + 50)}) {
        SCOPED_TRACE(testing::Message() << "at (" << point.x << ", " << point.y << ")");
        tap(point);
        frames(kPressFrames);
        nothingChanged();
        EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    }

    pressButton(popup->getNodeButtonClose());
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateAnimating);
    tap(soundButton); // still fading: claimed, not pressed
    frames(kClosingFrames);
    nothingChanged();
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(popup->getParent(), nullptr);
    EXPECT_FALSE(popup->isVisible());

    tap(soundButton);
    frames(kPressFrames);
    EXPECT_EQ(touchesBelow, 1);
    EXPECT_TRUE(data->getMscVolume());
}

TEST_F(SettingPopUp, OpeningIsIgnoredUnlessClosedAndShowsTheMemberOfThatMoment) {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    ASSERT_TRUE(popup->openPopUp());
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_FALSE(popup->openPopUp());
    frames(kOpeningFrames);
    // The number changes while the dialog is open. The refused opening must not refresh the label,
    // so it keeps "1", the low bits of 4294967297; the accepted opening at the end shows 7.
    member->setMemberUID(7);
    EXPECT_FALSE(popup->openPopUp());
    EXPECT_EQ(popup->getLabelUserId()->getString(), "1");
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);

    popup->closePopUp();
    // One frame into the closing: a dialog on its way out refuses to open too, until the fade and
    // the pause after it have passed.
    frames(1);
    EXPECT_FALSE(popup->openPopUp());
    frames(kClosingFrames);
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_TRUE(popup->openPopUp());
    EXPECT_EQ(popup->getLabelUserId()->getString(), "7");
}

// Every button and the widest user number lie on the panel, apart from each other.
TEST_F(SettingPopUp, EveryButtonSitsOnThePanelApartFromTheOthers) {
    UserData::getInstance()->getObjectMemberData()->setMemberUID(2147483648); // "-2147483648"
    open();
    struct Part {
        const char* name;
        const Node* node;
    };
    const Part parts[] = {
        {"close", popup->getNodeButtonClose()},   {"sound", popup->getNodeButtonSound()},
        {"effect", popup->getNodeButtonEffect()}, {"vibration", popup->getNodeButtonVibration()},
        {"push", popup->getNodeButtonPush()},     {"coupon", popup->getNodeButtonCoupon()},
        {"notice", popup->getNodeButtonNotice()}, {"review", popup->getNodeButtonReview()},
        {"user number", popup->getLabelUserId()}, {"copy", popup->getNodeButtonCopy()},
    };
    const Rect panel = worldBox(popup->getSpriteBackground());
    for (const Part& a : parts) {
        SCOPED_TRACE(a.name);
        const Rect box = worldBox(a.node);
        // Two opposite corners are enough, since both boxes are upright rectangles.
        EXPECT_TRUE(panel.containsPoint(box.origin) && panel.containsPoint(Vec2(box.getMaxX(), box.getMaxY())));
        // Comparing addresses within one array takes each pair once and no part with itself: ten
        // parts give 45 pairs.
        for (const Part& b : parts)
            if (&a < &b) {
                EXPECT_FALSE(box.intersectsRect(worldBox(b.node))) << "overlaps " << b.name;
            }
    }
}

// A picture for review: the open dialog over the menu's background, drawn offscreen and saved under the build
// tree. The blind dims the menu and leaves the panel as drawn.
class SettingPopUpShot : public SettingPopUp {
protected:
    void SetUp() override {
        SettingPopUp::SetUp();
        view = OffscreenView::create("setting", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_SETTINGS_SHOTS_DIR);
    }
    void TearDown() override {
        SettingPopUp::TearDown();
        // Textures cached while the offscreen view was installed are dropped after the base
        // teardown, so a later test cannot get them from the cache.
        TextureCache::getInstance()->removeAllTextures();
    }
    OffscreenView* view = nullptr;
};

TEST_F(SettingPopUpShot, TheOpenDialogOverTheMenu) {
    Sprite* menu = Sprite::create("sprite/bg_0.jpg");
    menu->setPosition(270, 480);
    scene->addChild(menu);
    UserData::getInstance()->getObjectMemberData()->setMemberUID(2147483648); // the widest number
    open();
    pressButton(popup->getNodeButtonEffect()); // one switch off, to show both pictures

    bool saved = false;
    // The capture is only requested here; the frame drawn next makes it and the callback sets the
    // local flag, so the flag must outlive that frame.
    view->requestCapture(std::string(RUNNER_SETTINGS_SHOTS_DIR) + "/setting.png", [&saved](bool ok) { saved = ok; });
    frames(1);
    ASSERT_TRUE(saved);

    // A point of the menu off the panel shows at well under its own brightness; the panel's cream at its own.
    auto brightness = [](const Color4B& c) { return c.r + c.g + c.b; };
    const Rect panel = worldBox(popup->getSpriteBackground());
    const Color4B cream = view->getPixelAt(Vec2(panel.getMinX() + 12.5f, panel.getMinY() + 80.5f));
    // The sum of three channels runs from 0 to 765, so over 700 means near white: the blind has
    // not darkened the panel.
    EXPECT_GT(brightness(cream), 700);
    // Hiding the dialog takes the blind away too, so the same point is measured bare and then
    // dimmed. Each change needs a drawn frame before the pixel is read.
    popup->setVisible(false);
    frames(1);
    const Color4B bare = view->getPixelAt(Vec2(30.5f, 480.5f));
    popup->setVisible(true);
    frames(1);
    const Color4B dimmed = view->getPixelAt(Vec2(30.5f, 480.5f));
    // Whole-number form of "dimmed is under 60 % of bare": with a bare sum of 300 the dimmed one
    // must stay below 180.
    EXPECT_LT(brightness(dimmed) * 10, brightness(bare) * 6);
}
