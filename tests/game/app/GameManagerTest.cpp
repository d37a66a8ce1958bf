/*
 * Tests the state that GameManager holds for the whole game: the server clock offset, the shared
 * popups, sound requests and the pointers to the current scenes, together with the app's start and
 * background hooks and the language tables. Singletons outlive a test, so the fixtures reset them,
 * and a test that checks loading saves to a file, resets and lets the code read it back. Sound is
 * observed through a silent backend that records requests, and saved files are compared byte by
 * byte.
 */
#include "ui/GameManager.h"
#include "GameTest.h"
#include "api/ApplicationManager.h"
#include "app/GameApp.h"
#include "app/SceneGame.h"
#include "app/SceneMenu.h"
#include "app/SceneTitle.h"
#include "data/BinaryDataWriter.h"
#include "data/DataBase.h"
#include "data/LanguageManager.h"
#include "data/UserData.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/SilentAudioBackend.h"
#include "tutorial/LayerTutorial.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"
#include "util/CommonUtil.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

using engine::AudioEngine;
using engine::SilentAudioBackend;
using Kind = SilentAudioBackend::Request::Kind;

// Fresh singletons of the game for every test, and a sound recorder.
class GameManagerTest : public GameTest {
protected:
    // The audio engine is ended first so that the new backend goes into a fresh one. The recorder
    // pointer is taken before the move, which leaves the unique_ptr empty; the engine owns the
    // backend from then on.
    void SetUp() override {
        GameTest::SetUp();
        UserData::resetInstanceForTests();
        DataBase::resetInstanceForTests();
        GameManager::resetInstanceForTests();
        LanguageManager::resetInstanceForTests();
        AudioEngine::end();
        auto backend = std::make_unique<SilentAudioBackend>();
        recorder = backend.get();
        AudioEngine::getInstance()->setBackend(std::move(backend));
    }
    // The recorder is only borrowed from the audio engine, so it must not be used once the engine
    // has ended.
    void TearDown() override {
        AudioEngine::end();
        GameManager::resetInstanceForTests();
        GameTest::TearDown();
    }
    // Returns the paths of one kind in the order they were requested. The resource folder is cut
    // off only where a path starts with it; a path from elsewhere stays whole and so fails the
    // comparison visibly.
    std::vector<std::string> requests(Kind kind) const {
        std::vector<std::string> paths;
        const std::string root = std::string(RUNNER_RESOURCE_DIR) + "/";
        for (const auto& r : recorder->getRequests())
            if (r.kind == kind) paths.push_back(r.path.rfind(root, 0) == 0 ? r.path.substr(root.size()) : r.path);
        return paths;
    }
    // A missing file reads as an empty vector, so a comparison with expected bytes fails instead
    // of crashing.
    std::vector<uint8_t> bytes(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    SilentAudioBackend* recorder = nullptr;
};

TEST_F(GameManagerTest, ServerClockFollowsTheTrimmedMeanOfTheSamples) {
    // The reported gap is the fallback when the samples give no mean. The last field is the sample
    // list after the reading, since a reading may also erase a sample.
    struct Case {
        const char* name;
        int32_t timeGap;
        std::vector<int64_t> samples;
        int64_t offset;
        std::vector<int64_t> after;
    };
    // Without its extremes 100 and 1000 the list averages 300. The distances are 200 and 700, so
    // 1000 at index 9 is erased and 20 samples remain.
    std::vector<int64_t> twentyOne(21, 300);
    twentyOne[4] = 100, twentyOne[9] = 1000; // the largest lies farther from the mean of 300
    std::vector<int64_t> twentyOneAfter = twentyOne;
    twentyOneAfter.erase(twentyOneAfter.begin() + 9);
    std::vector<int64_t> tie(21, 300);
    tie[2] = 200, tie[3] = 400; // both 100 away: the largest goes
    std::vector<int64_t> tieAfter = tie;
    tieAfter.erase(tieAfter.begin() + 3);
    std::vector<int64_t> smallFar(21, 300);
    // Here the trimmed mean is again 300, with -5000 lying 5300 away and 310 only 10, so the first
    // element goes.
    smallFar[0] = -5000, smallFar[20] = 310;
    std::vector<int64_t> smallFarAfter(smallFar.begin() + 1, smallFar.end());
    for (const Case& c : std::vector<Case>{
             {"no samples: the reported gap", 250, {}, 250, {}},
             {"six samples still the gap", -40, {1, 2, 3, 4, 5, 6}, -40, {1, 2, 3, 4, 5, 6}},
             {"seven: every copy of both extremes left out",
              0,
              {100, 100, 200, 300, 400, 500, 500},
              300,
              {100, 100, 200, 300, 400, 500, 500}},
             {"mean truncates toward zero", 0, {-100, -1, -2, -2, 50, 50, 50}, -1, {-100, -1, -2, -2, 50, 50, 50}},
             {"only extremes: the reported gap", 77, {5, 9, 5, 9, 5, 9, 5}, 77, {5, 9, 5, 9, 5, 9, 5}},
             {"twenty-one: the farther extreme is erased", 0, twentyOne, 300, twentyOneAfter},
             {"a tie erases the largest", 0, tie, 300, tieAfter},
             {"the smallest farther away goes", 0, smallFar, 300, smallFarAfter},
         }) {
        // The manager is shared by all cases, so each one sets both the gap and the list and
        // nothing carries over. In the truncation case the extremes -100 and 50 drop out and leave
        // -5 over 3 samples, giving -1 where rounding down would give -2. When only extremes
        // exist, no sample is left to divide by, and the reported gap is used.
        GameManager* game = GameManager::getInstance();
        game->setTimeGap(c.timeGap);
        *game->getListTimeGap() = c.samples;
        // The offset has to be read before the list is compared, because the reading is what
        // erases a sample.
        EXPECT_EQ(game->getServerClockOffset(), c.offset) << c.name;
        EXPECT_EQ(*game->getListTimeGap(), c.after) << c.name;
    }
}

TEST_F(GameManagerTest, ALongSampleListShrinksByOnePerReading) {
    GameManager* game = GameManager::getInstance();
    std::vector<int64_t> samples;
    // With 22 samples two readings erase one each, down to 20. The third erases nothing: a list is
    // trimmed only while it holds more than 20.
    for (int i = 0; i < 22; ++i) samples.push_back(1000 + i * 10);
    *game->getListTimeGap() = samples;
    game->getServerClockOffset();
    EXPECT_EQ(game->getListTimeGap()->size(), 21u);
    game->getServerClockOffset();
    EXPECT_EQ(game->getListTimeGap()->size(), 20u);
    game->getServerClockOffset();
    EXPECT_EQ(game->getListTimeGap()->size(), 20u);
    // The server time is the local clock plus the offset.
    game->getListTimeGap()->clear();
    // With the list empty the offset is exactly the reported gap, here one hour in milliseconds.
    game->setTimeGap(3600000);
    // The local clock is read before and after the call, so the check holds however long the call
    // takes.
    const int64_t before = CommonUtil::getCurrentMilliSeconds();
    const int64_t serverTime = game->getCurrentServerTime();
    EXPECT_GE(serverTime, before + 3600000);
    EXPECT_LE(serverTime, CommonUtil::getCurrentMilliSeconds() + 3600000);
}

TEST_F(GameManagerTest, InitManagerSchedulesOneReminderAndPreparesTheSharedPopups) {
    // A run before left notifications 3 and 7 scheduled.
    UserData::getInstance()->getVectorScheduledPush()->assign({3, 7});
    // Saved and then reset, so that the next instance can learn of 3 and 7 only from the file, as
    // after a restart.
    UserData::getInstance()->saveScheduledPushData();
    UserData::resetInstanceForTests();

    runScene();
    GameManager* game = GameManager::getInstance();
    game->initManager();

    // The old numbers are gone from memory as well as from the file; the single reminder has
    // number 0.
    EXPECT_EQ(*UserData::getInstance()->getVectorScheduledPush(), std::vector<int>{0});
    // The file holds a count of 1 and then the number 0, each as four bytes with the lowest byte
    // first.
    EXPECT_EQ(bytes("scheduledPushData.dat"), (std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(bytes("policyData.dat"), std::vector<uint8_t>{0});

    ASSERT_NE(game->getLayerPopUpCommon(), nullptr);
    ASSERT_NE(game->getLayerToastMessage(), nullptr);
    ASSERT_NE(game->getLayerPopUpIndicator(), nullptr);
    // (270, 480) is the middle of the 540 × 960 design size; the toast sits lower, at a height of
    // 180.
    EXPECT_EQ(game->getLayerPopUpCommon()->getPosition(), engine::Vec2(270, 480));
    EXPECT_EQ(game->getLayerToastMessage()->getPosition(), engine::Vec2(270, 180));
    EXPECT_EQ(game->getLayerPopUpIndicator()->getPosition(), engine::Vec2(270, 480));
    // Kept by the manager: they outlive the frame that made them, detached from every scene.
    frames(2);
    // After two frames the automatic release from creation has been carried out, so a count of 1
    // means the manager holds the only reference. Without that reference the popups would be
    // destroyed before their first use.
    EXPECT_EQ(game->getLayerPopUpCommon()->getParent(), nullptr);
    EXPECT_EQ(game->getLayerPopUpCommon()->getReferenceCount(), 1u);
    EXPECT_EQ(game->getTimeGap(), 0);
    EXPECT_TRUE(game->getListTimeGap()->empty());
    // The language table was emptied in SetUp, so its texts must have been loaded by initManager.
    EXPECT_GT(LanguageManager::getInstance()->size(), 0u);
}

TEST_F(GameManagerTest, SoundsPreloadInOrderAndFollowTheSwitches) {
    GameManager* game = GameManager::getInstance();
    game->loadSound();
    EXPECT_EQ(requests(Kind::PRELOAD_MUSIC),
              (std::vector<std::string>{"sound/bgm_1.mp3", "sound/bgm_2.mp3", "sound/bgm_3.mp3"}));
    // The comparison is exact in order and in repeats: the effects do not follow their numbers,
    // and effect_4 is requested twice, which makes 15 requests for 14 files.
    EXPECT_EQ(requests(Kind::PRELOAD_EFFECT),
              (std::vector<std::string>{"sound/effect_1.mp3", "sound/effect_2.mp3", "sound/effect_3.mp3",
                                        "sound/effect_6.mp3", "sound/effect_8.mp3", "sound/effect_10.mp3",
                                        "sound/effect_11.mp3", "sound/effect_9.mp3", "sound/effect_12.mp3",
                                        "sound/effect_4.mp3", "sound/effect_7.mp3", "sound/effect_4.mp3",
                                        "sound/effect_5.mp3", "sound/effect_13.mp3", "sound/effect_14.mp3"}));

    // Fresh user data has both sound switches on, so these two calls must reach the backend.
    game->playBackGroundMusic("sound/bgm_1.mp3", true);
    game->playEffectMusic("sound/effect_1.mp3");
    EXPECT_EQ(requests(Kind::PLAY_MUSIC), std::vector<std::string>{"sound/bgm_1.mp3"});
    EXPECT_EQ(requests(Kind::PLAY_EFFECT), std::vector<std::string>{"sound/effect_1.mp3"});

    // Switched off: no effect plays, and the music that plays is left alone.
    UserData::getInstance()->setSndVolume(false);
    UserData::getInstance()->setMscVolume(false);
    // Forgets the requests made so far, so that the check for an empty list covers only the calls
    // made with the switches off.
    recorder->clearRequests();
    game->playEffectMusic("sound/effect_2.mp3");
    game->playBackGroundMusic("sound/bgm_2.mp3", true);
    EXPECT_TRUE(recorder->getRequests().empty());
    // The track started earlier still plays: the switch blocks new music but does not stop the
    // old.
    EXPECT_TRUE(AudioEngine::getInstance()->isBackgroundMusicPlaying());

    // Volumes follow the switches when the sounds are loaded.
    game->loadSound();
    // The switches reach the engine's volumes through loadSound, so it has to run again after they
    // change.
    EXPECT_EQ(AudioEngine::getInstance()->getEffectsVolume(), 0.0f);
    EXPECT_EQ(AudioEngine::getInstance()->getBackgroundMusicVolume(), 0.0f);
}

TEST_F(GameManagerTest, MenuSceneFinishesTheTutorialOnlyPastGradeOne) {
    runScene();
    // Grade 1 must leave the tutorial open and write no options; grade 2 must finish it, allow ads
    // and save.
    for (int grade : {1, 2}) {
        // Both the instance and its saved file are cleared, or the options of one round could be
        // loaded into the next.
        UserData::resetInstanceForTests();
        std::filesystem::remove(file("optionData.dat"));
        UserData* user = UserData::getInstance();
        user->getObjectMemberData()->setMemberGrade(grade);
        engine::Scene* made = GameManager::getInstance()->prepareSceneMenu();
        SceneMenu* menu = GameManager::getInstance()->getSceneMenu();
        // The getter must return the very scene just made; the cast brings both pointers to the
        // same base type before they are compared.
        EXPECT_EQ(static_cast<engine::Scene*>(menu), made);
        if (grade == 2) {
            EXPECT_TRUE(user->getIsShowAd());
            EXPECT_EQ(user->getTutorialState(), 3);
            // Finishing the tutorial is also written to disk, so it still holds after a restart.
            EXPECT_EQ(bytes("optionData.dat"), (std::vector<uint8_t>{1, 1, 1, 1, 0}));
            EXPECT_EQ(menu->getLayerTutorial(), nullptr);
        } else {
            EXPECT_FALSE(user->getIsShowAd());
            EXPECT_EQ(user->getTutorialState(), 0);
            EXPECT_FALSE(std::filesystem::exists(file("optionData.dat")));
            // The menu carries a tutorial layer only while the tutorial is unfinished, at z-order
            // 5 among the scene's children.
            ASSERT_NE(menu->getLayerTutorial(), nullptr);
            EXPECT_EQ(menu->getLayerTutorial()->getLocalZOrder(), 5);
        }
    }
}

// A remembered scene is forgotten when it goes: the stadium, its pages and the tutorial's card once reached a
// menu scene through a pointer that outlived it.
TEST_F(GameManagerTest, ARememberedSceneIsForgottenWhenItGoes) {
    GameManager* game = GameManager::getInstance();
    game->initManager();
    // Grade 2 keeps the tutorial layer out of the menu scene.
    UserData::getInstance()->getObjectMemberData()->setMemberGrade(2);
    // The prepare methods share one signature and fit a member pointer. The getters return
    // different scene types, so each is wrapped in a function that casts to the common base.
    struct Case {
        const char* kind;
        engine::Scene* (GameManager::*prepare)();
        std::function<engine::Scene*()> remembered;
    };
    const Case cases[] = {
        {"title", &GameManager::prepareSceneTitle,
         [game] { return static_cast<engine::Scene*>(game->getSceneTitle()); }},
        {"menu", &GameManager::prepareSceneMenu, [game] { return static_cast<engine::Scene*>(game->getSceneMenu()); }},
        {"race", &GameManager::prepareSceneGame, [game] { return static_cast<engine::Scene*>(game->getSceneGame()); }},
    };
    for (const Case& c : cases) {
        engine::Director::getInstance()->runWithScene((game->*c.prepare)());
        frames(2);
        // Checked while the scene runs, since a pointer that was never set would pass the later
        // null check for the wrong reason.
        ASSERT_NE(c.remembered(), nullptr) << c.kind;
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        // The replacement takes effect in the frame loop, so the old scene needs a few frames to
        // be left and destroyed.
        frames(3);
        EXPECT_EQ(c.remembered(), nullptr) << c.kind;
        // Each case begins with runWithScene, which expects a director without a running scene.
        engine::Director::getInstance()->reset();
    }
}

// The start hook on a headless view: the title scene runs, and the background hook records the clock only
// while a race runs.
TEST_F(GameManagerTest, StartHookRunsTheTitleAndTheBackgroundHookWatchesTheRace) {
    // With this factory launch gets a view without a window, so the test also runs on a machine
    // without a display.
    engine::GLView::setFactory([](const std::string& title, const engine::Rect& rect) -> engine::GLView* {
        return engine::HeadlessView::create(title, rect.size);
    });
    GameApp app;
    ASSERT_TRUE(app.launch());
    engine::Director* director = engine::Director::getInstance();
    EXPECT_NE(dynamic_cast<SceneTitle*>(director->getRunningScene()), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize(), engine::Size(540, 960));
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);

    GameManager* game = GameManager::getInstance();
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // The title scene is running, so going to the background must not record a time.
    EXPECT_EQ(game->getCheckTime(), 0);

    director->replaceScene(game->prepareSceneGame());
    // The race becomes the running scene only in the next frame, and the hook looks at what runs
    // at that moment.
    frames(1);
    app.applicationDidEnterBackground();
    // The recorded time must lie within the last second; a value still at 0 fails this check.
    EXPECT_GE(game->getCheckTime(), CommonUtil::getCurrentMilliSeconds() - 1000);
    app.applicationWillEnterForeground();
    // The factory is shared by the whole process, so it is cleared before other tests create their
    // views.
    engine::GLView::setFactory(nullptr);
}

// Language tables written by the test into a folder searched before the resources.
class LanguageTest : public GameTest {
protected:
    // The writable folder is searched first, so a table written here is found before one of the
    // same name in the resources. Its subfolder must exist before a writer can open a file in it.
    void SetUp() override {
        GameTest::SetUp();
        LanguageManager::resetInstanceForTests();
        std::filesystem::create_directories(writable / "data/languageCode");
        engine::FileUtils::getInstance()->setSearchPaths({writable.string() + "/", RUNNER_RESOURCE_DIR});
    }
    void TearDown() override {
        LanguageManager::resetInstanceForTests();
        GameTest::TearDown();
    }
};

TEST_F(LanguageTest, FirstTextOfAKeyWinsAndBackslashNBreaksTheLine) {
    BinaryDataWriter writer(file("data/languageCode/zz.bin").c_str());
    // Strings alternate between key and text, so these six make three pairs. The file holds a
    // backslash and an n as two characters, which become one line break on loading.
    for (const char* s : {"hello", "안녕\\n하세요", "bye", "잘 가", "hello", "두 번째"}) writer.writeString(s);
    writer.close();
    LanguageManager* language = LanguageManager::getInstance();
    language->initialize("zz");
    EXPECT_EQ(language->getString("hello"), "안녕\n하세요");
    EXPECT_EQ(language->getString("bye"), "잘 가");
    EXPECT_EQ(language->getString("missing"), "");
    // The second pair for hello is dropped and not counted, so three pairs leave two entries.
    EXPECT_EQ(language->size(), 2u);
}

TEST_F(LanguageTest, DamagedOrMissingFilesLoadWhatTheyHold) {
    // A pair cut off inside its text is not taken.
    BinaryDataWriter writer(file("data/languageCode/cut.bin").c_str());
    for (const char* s : {"one", "하나", "two", "둘입니다"}) writer.writeString(s);
    writer.close();
    // Three bytes are one Hangul syllable in UTF-8, so the cut damages only the last text and
    // leaves the first pair whole.
    std::filesystem::resize_file(file("data/languageCode/cut.bin"),
                                 std::filesystem::file_size(file("data/languageCode/cut.bin")) - 3);
    LanguageManager* language = LanguageManager::getInstance();
    language->initialize("cut");
    EXPECT_EQ(language->getString("one"), "하나");
    EXPECT_EQ(language->size(), 1u);

    // The reset drops the pair loaded above, so a size of 0 shows that a missing file adds
    // nothing.
    LanguageManager::resetInstanceForTests();
    LanguageManager::getInstance()->initialize("none");
    EXPECT_EQ(LanguageManager::getInstance()->size(), 0u);
}

TEST(LanguageCode, EnglishDevicesReadEnglishAndEveryOtherKorean) {
    using engine::LanguageType;
    struct Case {
        LanguageType language;
        const char* code;
    };
    // Korean is the fallback, not just the choice for Korean devices: Japanese and unlisted
    // languages get it too.
    for (auto c : {Case{LanguageType::ENGLISH, "en"}, Case{LanguageType::KOREAN, "ko"},
                   Case{LanguageType::JAPANESE, "ko"}, Case{LanguageType::OTHER, "ko"}})
        EXPECT_EQ(LanguageManager::codeForLanguage(c.language), c.code);
}
