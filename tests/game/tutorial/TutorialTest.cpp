// The tutorial overlay's three stages and the tutorial race, stepped frame by frame with touches handed to the
// director, against the reference API server in this process (a member registered there, grade 1): the step
// tables, the touches each step ignores, the race's halfway stop, booster and slow-down, and a member coming
// back to the stage he left.
#include "api/ApiTest.h"
#include "api/InProcessApiServer.h"
#include "net/RacePeer.h"

#include "app/SceneMenu.h"
#include "app/SceneTutorial.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "lobby/LayerMenu.h"
#include "lobby/NodeStadium.h"
#include "lobby/PageViewArena.h"
#include "net/TcpManager.h"
#include "race/NodeBackground.h"
#include "race/NodeCharacter.h"
#include "rewards/LayerPopUpQuest.h"
#include "shop/NodeShop.h"
#include "training/LayerPopUpTraining.h"
#include "training/NodeTraining.h"
#include "tutorial/LayerPopUpQuestTutorial.h"
#include "tutorial/LayerTutorial.h"
#include "tutorial/LayerTutorialGame.h"
#include "tutorial/TutorialProgress.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/NodeButton.h"
#include "ui/ScrollPageView.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

#include <set>
#include <string>
#include <vector>

using engine::Vec2;

namespace {

// A point on the instructor's board. While he is shown, touches elsewhere do not move the tutorial
// on.
const Vec2 kBoard(256, 100);

class TutorialTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        GameManager::getInstance()->initManager();
        // The flag is static and shared by the buttons, so it is set here and not taken over from
        // an earlier test.
        NodeButton::setButtonStateFlag(true);
        app()->setIsShowIndicator(false);
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        app()->setApiHost("127.0.0.1", reference.port());
        // Race connections are pointed at the listening peer, so that one made by mistake would
        // turn up in accept().
        TcpManager::setPort(peer.getPort());
    }
    void TearDown() override {
        // The client goes before the server, so that no request is still under way when the server
        // stops.
        engine::HttpClient::destroyInstance();
        reference.stop();
        ApiTest::TearDown();
    }

    // A member registered on the reference server: grade 1, the first quest paid (the headband owned).
    void registerMember(int gender) {
        Outcome login, registration;
        app()->login(login.life, login.success(), login.failure(), login.update(), false);
        settle();
        ASSERT_EQ(login.successes, 1);
        member()->setNickName("교육생");
        app()->protocolMemberDataNicknameGenderU(registration.life, gender, -1, -2, registration.success(),
                                                 registration.failure());
        settle();
        ASSERT_EQ(registration.successes, 1) << (registration.failures.empty() ? "" : registration.failures[0]);
        ASSERT_EQ(member()->getMemberGrade(), 1);
        user()->setIsShowAd(false);
    }
    static ObjectMemberData* member() { return UserData::getInstance()->getObjectMemberData(); }

    static void tap(const Vec2& p) {
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, p);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, p);
    }
    static Vec2 middleOf(const engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    }
    // A counted touch, then the 0.3 s before the next one counts.
    static void tapAndWait(const Vec2& p) {
        tap(p);
        // Twenty frames are about 0.33 s, just past the 0.3 s in which a further touch is ignored.
        frames(20);
    }

    // These look the scenes up on each call, because entering the menu or the race again may put
    // another scene in place.
    static SceneMenu* menuScene() { return GameManager::getInstance()->getSceneMenu(); }
    static LayerMenu* menu() { return menuScene()->getLayerMenu(); }
    static LayerTutorial* menuTutorial() { return menuScene()->getLayerTutorial(); }
    static SceneTutorial* raceScene() { return GameManager::getInstance()->getSceneTutorial(); }
    static bool running(engine::Scene* scene) { return engine::Director::getInstance()->getRunningScene() == scene; }

    void enterMenu() {
        // The director changes scenes while it is stepped, so the new one is running only after
        // the frames below.
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(2);
    }
    void enterRace() {
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneTutorial());
        frames(2);
    }
    // Frames until `done` holds, at most `limit`; false if it never did.
    template <class F> static bool framesUntil(F done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds costs no frame. It
        // is evaluated once more for the return value, which means that a condition with side
        // effects carries them out again after it has come true.
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        return done();
    }

    InProcessApiServer reference;
    RacePeer peer;
};

} // namespace

TEST_F(TutorialTest, TheInstructorFollowsTheGender) {
    struct Case {
        int gender;
        const char* picture;
    };
    for (const Case& c : {Case{1, "sprite/tutorial_npc_1.png"}, Case{0, "sprite/tutorial_npc_2.png"}}) {
        SCOPED_TRACE(c.gender);
        // The picture is chosen when the layer is created, so the gender has to be set first.
        member()->setGender(c.gender);
        LayerTutorial* tutorial = LayerTutorial::create();
        EXPECT_EQ(tutorial->getSpriteNPC()->getFileName(), c.picture);
    }
}

// Follows the greeting from step 1 to step 3. Two touches on the board use up the instructor's
// words; then he leaves, the finger appears, and the arena's start button becomes the one touch
// that counts. That touch saves stage 1 and changes to the race scene.
TEST_F(TutorialTest, StageZeroGreetsThenWaitsForTheFirstArenasStartButton) {
    registerMember(0);
    enterMenu();
    LayerTutorial* tutorial = menuTutorial();
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->getLocalZOrder(), 5);
    EXPECT_EQ(tutorial->getTutorialIndex(), 1);
    EXPECT_TRUE(tutorial->getSpriteNPC()->isVisible());
    EXPECT_EQ(tutorial->getLabelDescription()->getString(), "안녕? 폴짝마루에 온걸 환영해!");
    frames(40);
    // With the instructor shown only the board counts: the arena's start button does nothing.
    auto* page = dynamic_cast<PageViewArena*>(menu()->getNodeStadium()->getScrollPageView()->getListItem(0));
    ASSERT_NE(page, nullptr);
    const Vec2 start = middleOf(page->getNodeButtonPlay());
    tapAndWait(start);
    EXPECT_EQ(tutorial->getTutorialIndex(), 1);
    EXPECT_TRUE(running(menuScene()));
    tapAndWait(kBoard);
    EXPECT_EQ(tutorial->getTutorialIndex(), 2);
    tapAndWait(kBoard);
    EXPECT_EQ(tutorial->getTutorialIndex(), 3);
    EXPECT_FALSE(tutorial->getSpriteNPC()->isVisible());
    EXPECT_TRUE(tutorial->getSpriteFinger()->isVisible());
    EXPECT_EQ(tutorial->getSpriteFinger()->getPosition(), Vec2(350, 225));
    // Now the start button (and nothing else) starts the tutorial race; the menu's own touches stay off.
    tapAndWait(Vec2(270, 40));
    // The touch at (270, 40) landed on the menu's tab bar; had the overlay let it through, another
    // tab would be open now.
    EXPECT_EQ(menu()->getMenuType(), LayerMenu::kTabStadium);
    EXPECT_EQ(user()->getTutorialState(), 0);
    tap(start);
    frames(3);
    EXPECT_EQ(user()->getTutorialState(), 1);
    EXPECT_TRUE(running(raceScene()));
    // The stage is saved at the moment of the hand-over, so a player who leaves now comes back to
    // the race.
    EXPECT_EQ(TutorialProgress::load(member()->getMemberUID()), 1);
    EXPECT_FALSE(peer.accept(0)) << "the tutorial race talks to no race server";
}

TEST_F(TutorialTest, TheRaceStopsHalfwayOnceAndFinishesWithAFiveSecondBooster) {
    registerMember(1);
    user()->setBoosterGauage(37);
    user()->setTutorialState(1);
    enterRace();
    LayerTutorial* tutorial = raceScene()->getLayerTutorial();
    LayerTutorialGame* game = raceScene()->getLayerTutorialGame();
    NodeCharacter* runner = game->getNodeCharacter();
    NodeBackground* track = game->getNodeBackground();
    const float startLine = static_cast<float>(track->getStartLinePosition());
    ASSERT_EQ(track->getTotalDistance(), 9600);
    EXPECT_EQ(runner->getPositionY(), startLine);
    EXPECT_EQ(game->getProgressBoosterGauage()->getPercentage(), 0);
    EXPECT_EQ(game->getBoosterGauage(), 0) << "the stored gauge is not the tutorial's";
    frames(40);

    // The first words, then the race gets ready; a tap before the go image is refused.
    tapAndWait(Vec2(270, 600));
    EXPECT_EQ(tutorial->getTutorialIndex(), 1);
    tapAndWait(kBoard);
    tap(kBoard);
    frames(1);
    EXPECT_EQ(game->getRoomState(), LayerTutorialGame::STATE_READY);
    EXPECT_EQ(game->getState(), -1);
    tap(Vec2(270, 480));
    EXPECT_EQ(game->getTouchCount(), 0);
    frames(62);
    ASSERT_EQ(game->getRoomState(), LayerTutorialGame::STATE_START);
    EXPECT_TRUE(game->getSpriteFinger()->isVisible());

    // Tapped to halfway: it stops in the first frame past 4800 points.
    float before = runner->getPositionY();
    bool stopped = false;
    for (int frame = 0; frame < 3000 && !stopped; ++frame) {
        if (frame % 4 == 0) tap(Vec2(270, 480));
        before = runner->getPositionY();
        frames(1);
        stopped = game->getIsTimePose() == 0;
        if (!stopped) {
            ASSERT_EQ(game->getLabelPlayerRanking()->getString(), "1 ");
            ASSERT_EQ(game->getLabelAllRanking()->getString(), "/ 1");
        }
    }
    ASSERT_TRUE(stopped);
    EXPECT_LE(startLine - before, 4800);
    EXPECT_GT(startLine - runner->getPositionY(), 4800);
    EXPECT_EQ(tutorial->getTutorialIndex(), 4);
    EXPECT_EQ(tutorial->getLabelDescription()->getString(), "잘했어! 이번에는 부스터를 사용하고 완주해보자.");

    // Standing still: runner, track, record and speed keep; the tap block clears all the same.
    const float y = runner->getPositionY(), trackY = track->getPositionY(), record = game->getMyRecord();
    const std::string speed = game->getLabelSpeed()->getString();
    frames(60);
    EXPECT_EQ(runner->getPositionY(), y);
    EXPECT_EQ(track->getPositionY(), trackY);
    EXPECT_EQ(game->getMyRecord(), record);
    EXPECT_EQ(game->getLabelSpeed()->getString(), speed);
    EXPECT_TRUE(game->getIsCanTouch());

    // The board: the gauge full, the button lit, the finger on it; only the button sets the race going.
    tapAndWait(kBoard);
    EXPECT_EQ(tutorial->getTutorialIndex(), 5);
    EXPECT_EQ(game->getBoosterGauage(), static_cast<float>(member()->getBoosterMax()));
    EXPECT_EQ(game->getSpriteBoost()->getFileName(), "sprite/btn_on.png");
    EXPECT_TRUE(game->getSpriteBoostEffect()->isVisible());
    EXPECT_EQ(game->getSpriteFinger()->getRotation(), 180);
    tapAndWait(Vec2(270, 480));
    EXPECT_EQ(game->getIsTimePose(), 0);
    tap(middleOf(game->getSpriteBoost()));
    EXPECT_EQ(game->getIsTimePose(), 1);
    EXPECT_EQ(game->getCharacterMoveState(), RunnerMovement::MOVE_BOOSTING);
    EXPECT_EQ(game->getBoosterGauage(), 0);
    EXPECT_EQ(game->getSpriteFinger()->getRotation(), 0);
    // Five seconds of booster, whatever the member's own duration.
    frames(295);
    EXPECT_EQ(game->getCharacterMoveState(), RunnerMovement::MOVE_BOOSTING);
    frames(10);
    EXPECT_EQ(game->getCharacterMoveState(), RunnerMovement::MOVE_RUNNING);

    // Tapped to the finish; it never stops again.
    const float rankY = game->getLabelPlayerRanking()->getPositionY();
    const float gaugeY = game->getSpriteBottomGauageFrame()->getPositionY();
    const float buttonY = game->getSpriteBoost()->getPositionY();
    EXPECT_FALSE(game->getSpriteFinishRecord()->isVisible());
    ASSERT_TRUE(framesUntil(
        [&] {
            tap(Vec2(270, 480));
            frames(3);
            EXPECT_NE(game->getIsTimePose(), 0);
            return game->getRoomState() == LayerTutorialGame::STATE_GAMEOVER;
        },
        3000))
        << "room " << game->getRoomState() << ", runner at " << runner->getPositionY() << ", move state "
        << game->getCharacterMoveState() << ", pause " << game->getIsTimePose();
    EXPECT_EQ(game->getCharacterMoveState(), RunnerMovement::MOVE_STOPPED);
    // Past the line the runner slows by a fixed 6 % and 0.01 a frame, and the track follows it.
    ObjectPlayerInfo* info = game->getRunnerInfo();
    for (int i = 0; i < 5; ++i) {
        const float v = info->getRunningSpeed(), runnerY = runner->getPositionY(), followY = track->getPositionY();
        frames(1);
        const float expected = std::max(0.0f, v * 0.94f - 0.01f);
        EXPECT_NEAR(info->getRunningSpeed(), expected, 1e-4);
        // (A leg step may bob the figure a point.)
        EXPECT_NEAR(runner->getPositionY(), runnerY - expected, 1.001);
        EXPECT_NEAR(track->getPositionY(), followY + expected, 1e-3);
    }
    EXPECT_EQ(tutorial->getTutorialIndex(), 5);
    frames(90);
    EXPECT_EQ(tutorial->getTutorialIndex(), 6);
    // No result comes after it: the HUD stays where it was, and the finish panel reads the record it shows.
    EXPECT_EQ(game->getLabelPlayerRanking()->getPositionY(), rankY);
    EXPECT_EQ(game->getSpriteBottomGauageFrame()->getPositionY(), gaugeY);
    EXPECT_EQ(game->getSpriteBoost()->getPositionY(), buttonY);
    EXPECT_TRUE(game->getSpriteFinishRecord()->isVisible());
    std::string shown = game->getLabelMyRecord()->getString();
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(game->getLabelFinishRecord()->getString(), shown + "초");
    frames(45);
    tap(kBoard);
    frames(2);
    EXPECT_EQ(user()->getTutorialState(), 2);
    frames(70);
    EXPECT_TRUE(running(menuScene()));
    EXPECT_EQ(TutorialProgress::load(member()->getMemberUID()), 2);
    EXPECT_EQ(user()->getBoosterGauage(), 37) << "the stored booster gauge is not touched";
    EXPECT_FALSE(peer.accept(0)) << "nothing is sent to a race server";
}

// The tutorial race by keys alone: Space moves the instructor's talk on as a tap on his board does and runs as
// a tap on the track does, and B fires the booster as a tap on its button does, each only when that touch
// would count.
TEST_F(TutorialTest, TheRaceIsPlayedByKeysAloneAsByTouches) {
    registerMember(1);
    user()->setTutorialState(1);
    enterRace();
    LayerTutorial* tutorial = raceScene()->getLayerTutorial();
    LayerTutorialGame* game = raceScene()->getLayerTutorialGame();
    auto press = [](engine::KeyCode key) {
        engine::Director::getInstance()->handleKey(key, true);
        engine::Director::getInstance()->handleKey(key, false);
    };
    frames(40);
    // The instructor's first words are up: each key is a tap on his board.
    ASSERT_EQ(tutorial->getTutorialIndex(), 1);
    press(engine::KeyCode::SPACE);
    EXPECT_EQ(tutorial->getTutorialIndex(), 2);
    press(engine::KeyCode::SPACE); // within the 0.3 s the board waits between taps
    EXPECT_EQ(tutorial->getTutorialIndex(), 2);
    frames(20);
    press(engine::KeyCode::ENTER);
    frames(1);
    ASSERT_EQ(game->getRoomState(), LayerTutorialGame::STATE_READY);
    press(engine::KeyCode::SPACE); // before the go image: refused, as a tap is
    EXPECT_EQ(game->getTouchCount(), 0);
    frames(62);
    ASSERT_EQ(game->getRoomState(), LayerTutorialGame::STATE_START);

    ASSERT_TRUE(framesUntil(
        [&] {
            press(engine::KeyCode::SPACE);
            frames(4);
            return game->getIsTimePose() == 0;
        },
        3000));
    EXPECT_EQ(tutorial->getTutorialIndex(), 4);
    // Standing halfway under the instructor's words: the booster key is the overlay's to keep, as a touch is.
    frames(60);
    press(engine::KeyCode::B);
    EXPECT_EQ(game->getCharacterMoveState(), RunnerMovement::MOVE_RUNNING);
    press(engine::KeyCode::SPACE);
    frames(20);
    EXPECT_EQ(tutorial->getTutorialIndex(), 5);
    // Only the booster sets the race going again.
    press(engine::KeyCode::SPACE);
    frames(5);
    EXPECT_EQ(game->getIsTimePose(), 0);
    press(engine::KeyCode::B);
    EXPECT_EQ(game->getIsTimePose(), 1);
    EXPECT_EQ(game->getCharacterMoveState(), RunnerMovement::MOVE_BOOSTING);

    ASSERT_TRUE(framesUntil(
        [&] {
            press(engine::KeyCode::SPACE);
            frames(4);
            return game->getRoomState() == LayerTutorialGame::STATE_GAMEOVER;
        },
        3000));
    frames(135);
    EXPECT_EQ(tutorial->getTutorialIndex(), 6);
    press(engine::KeyCode::SPACE);
    frames(2);
    EXPECT_EQ(user()->getTutorialState(), 2);
}

TEST_F(TutorialTest, StageTwoWalksTheQuestTheHeadbandTheTrainingAndTheReward) {
    registerMember(0);
    user()->setTutorialState(2);
    enterMenu();
    LayerTutorial* tutorial = menuTutorial();
    ASSERT_NE(tutorial, nullptr);
    std::vector<std::string> lines;
    std::vector<int> lineSteps;
    auto noteLine = [&] {
        const std::string& now = tutorial->getLabelDescription()->getString();
        if (!now.empty() && (lines.empty() || lines.back() != now)) {
            lines.push_back(now);
            lineSteps.push_back(tutorial->getTutorialIndex());
        }
    };
    LayerPopUpQuestTutorial* card = menuTutorial()->getLayerPopUpQuestTutorial();
    frames(20);
    EXPECT_NE(card->getState(), LayerPopUpBase::kStateClosed) << "the first card opens with the menu";
    EXPECT_EQ(card->getQuestIndex(), 1);
    EXPECT_FALSE(tutorial->getSpriteFinger()->isVisible());
    frames(80);
    EXPECT_TRUE(tutorial->getSpriteFinger()->isVisible());
    EXPECT_EQ(tutorial->getTutorialIndex(), 1);

    tapAndWait(middleOf(card->getNodeButtonReward()));
    noteLine();
    EXPECT_EQ(tutorial->getTutorialIndex(), 2);
    tapAndWait(kBoard);
    // Step 3: the character tab counts only below y 96.
    const float characterX = middleOf(menu()->getTabIcon(LayerMenu::kTabCharacter)).x;
    tapAndWait(Vec2(characterX, 120));
    EXPECT_EQ(tutorial->getTutorialIndex(), 3);
    EXPECT_EQ(menu()->getMenuType(), LayerMenu::kTabStadium);
    tapAndWait(Vec2(characterX, 60));
    EXPECT_EQ(menu()->getMenuType(), LayerMenu::kTabCharacter);
    NodeShop* shop = menu()->getNodeShop();
    tapAndWait(middleOf(shop->getNodeButtonHat()));
    tapAndWait(Vec2(400, 715));
    EXPECT_EQ(tutorial->getTutorialIndex(), 6);
    tap(middleOf(shop->getNodeButtonEquip()));
    frames(3);
    settle();
    frames(20);
    noteLine();
    EXPECT_EQ(tutorial->getTutorialIndex(), 7);
    EXPECT_NE(member()->getHeadID(), -1) << "the headband is worn";
    tapAndWait(kBoard);
    tapAndWait(Vec2(middleOf(menu()->getTabIcon(LayerMenu::kTabTraining)).x, 50));
    EXPECT_EQ(menu()->getMenuType(), LayerMenu::kTabTraining);
    NodeTraining* training = menu()->getNodeTraining();
    tapAndWait(middleOf(training->getNodeButtonTraining()));
    LayerPopUpTraining* chooser = menu()->getLayerPopUpTraining();
    ASSERT_EQ(chooser->getState(), LayerPopUpBase::kStateOpen);
    tap(middleOf(chooser->getNodeButtonTraining()));
    frames(3);
    settle();
    frames(20);
    noteLine();
    ASSERT_EQ(tutorial->getTutorialIndex(), 11);
    tapAndWait(kBoard);

    // Step 12: exactly 30 taps inside the training area; those outside do not count.
    for (int i = 0; i < 10; ++i) {
        tap(Vec2(520, 600));
        frames(1);
    }
    EXPECT_EQ(tutorial->getTrainingTouchCount(), 0);
    for (int i = 0; i < 29; ++i) {
        tap(Vec2(270, 600));
        frames(5);
    }
    frames(90);
    EXPECT_EQ(tutorial->getTutorialIndex(), 12);
    tap(Vec2(270, 600));
    frames(65);
    EXPECT_EQ(tutorial->getTrainingTouchCount(), 30);
    noteLine();
    EXPECT_EQ(tutorial->getTutorialIndex(), 14);
    frames(60);
    tapAndWait(kBoard);
    tap(middleOf(training->getNodeButtonQuick()));
    frames(3);
    settle();
    frames(20);
    LayerPopUpCommon* result = GameManager::getInstance()->getLayerPopUpCommon();
    ASSERT_EQ(result->getState(), LayerPopUpBase::kStateOpen);
    tap(middleOf(result->getNodeButton1()));
    frames(40);
    EXPECT_EQ(tutorial->getTutorialIndex(), 17);
    frames(60);
    EXPECT_EQ(card->getQuestIndex(), 2);
    tap(middleOf(card->getNodeButtonReward()));
    frames(3);
    settle();
    frames(30);
    noteLine();
    EXPECT_EQ(tutorial->getTutorialIndex(), 18);
    EXPECT_EQ(member()->getMemberGrade(), 2);
    tapAndWait(kBoard);
    tapAndWait(Vec2(middleOf(menu()->getTabIcon(LayerMenu::kTabStadium)).x, 50));
    EXPECT_EQ(menu()->getMenuType(), LayerMenu::kTabStadium);
    EXPECT_TRUE(tutorial->getSpriteFinger()->isFlippedX());
    tap(middleOf(menu()->getNodeStadium()->getNodeButtonQuest()));
    frames(40);
    LayerPopUpQuest* quests = menu()->getLayerPopUpQuest();
    ASSERT_EQ(quests->getState(), LayerPopUpBase::kStateOpen);
    tap(middleOf(quests->getNodeButtonReward()));
    frames(20);
    noteLine();
    EXPECT_EQ(tutorial->getTutorialIndex(), 23);
    tapAndWait(kBoard);
    noteLine();
    EXPECT_EQ(menuScene()->getLayerTutorial(), tutorial);
    const std::vector<std::string> talk = tutorial->getListTalk();
    tap(kBoard);
    frames(2);

    // Seven lines, each once, the last at step 23; the next touch ended it.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), 7u);
    EXPECT_EQ(lineSteps.back(), 24);
    EXPECT_EQ(lines.back(), talk.back());
    EXPECT_EQ(user()->getTutorialState(), 3);
    EXPECT_EQ(menuScene()->getLayerTutorial(), nullptr);
    EXPECT_TRUE(menu()->getNodeStadium()->getScrollPageView()->isEnabled());
    tap(Vec2(middleOf(menu()->getTabIcon(LayerMenu::kTabStore)).x, 40));
    frames(20);
    EXPECT_EQ(menu()->getMenuType(), LayerMenu::kTabStore) << "the menu takes touches";
}

TEST_F(TutorialTest, AMemberWhoLeftComesBackToHisStage) {
    registerMember(0);
    const int64_t uid = member()->getMemberUID();
    // Another member's stage on this device is not his.
    TutorialProgress::save(uid + 1, 2);
    enterMenu();
    EXPECT_EQ(user()->getTutorialState(), 0);
    EXPECT_EQ(menuTutorial()->getStage(), 0);

    // Left during the race: the menu hands over to the race again.
    TutorialProgress::save(uid, 1);
    user()->setTutorialState(0);
    enterMenu();
    frames(3);
    EXPECT_EQ(user()->getTutorialState(), 1);
    EXPECT_TRUE(running(raceScene()));
    EXPECT_EQ(raceScene()->getLayerTutorial()->getTutorialIndex(), 1);

    // Left in the menu stage with the headband worn and a training running: both steps go past.
    Outcome worn, started;
    app()->protocolMemberDataEquipU(worn.life, 6, 2, worn.success(), worn.failure());
    app()->protocolTrainingStart(started.life, 3'600'000, started.success(), started.failure());
    settle();
    ASSERT_EQ(worn.successes + started.successes, 2);
    TutorialProgress::save(uid, 2);
    user()->setTutorialState(0);
    enterMenu();
    frames(110);
    LayerTutorial* tutorial = menuTutorial();
    EXPECT_EQ(tutorial->getStage(), 2);
    EXPECT_EQ(menuTutorial()->getLayerPopUpQuestTutorial()->getState(), LayerPopUpBase::kStateOpen);
    tapAndWait(middleOf(menuTutorial()->getLayerPopUpQuestTutorial()->getNodeButtonReward()));
    tapAndWait(kBoard);
    tapAndWait(Vec2(middleOf(menu()->getTabIcon(LayerMenu::kTabCharacter)).x, 50));
    tapAndWait(middleOf(menu()->getNodeShop()->getNodeButtonHat()));
    tapAndWait(Vec2(400, 715));
    tap(middleOf(menu()->getNodeShop()->getNodeButtonEquip()));
    frames(20);
    settle();
    EXPECT_EQ(tutorial->getTutorialIndex(), 7);
    EXPECT_EQ(member()->getHeadID(), 2) << "found worn, not taken off";
    tapAndWait(kBoard);
    tapAndWait(Vec2(middleOf(menu()->getTabIcon(LayerMenu::kTabTraining)).x, 50));
    EXPECT_EQ(tutorial->getTutorialIndex(), 11);
    EXPECT_TRUE(tutorial->getSpriteNPC()->isVisible());
}

// Compares the same pixel with and without the dark layer, so the test does not depend on the
// colour of the picture below.
TEST_F(TutorialTest, TheInstructorDimsTheScreenBehindHim) {
    auto* view = engine::OffscreenView::create("tutorial", engine::Size(540, 960));
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(540, 960, engine::ResolutionPolicy::EXACT_FIT);
    // The view is attached before the menu is entered, so the scene is drawn from its first frame.
    engine::Director::getInstance()->setOpenGLView(view);
    registerMember(0);
    enterMenu();
    frames(70);
    LayerTutorial* tutorial = menuTutorial();
    ASSERT_TRUE(tutorial->getSpriteBackground()->isVisible());
    // A point of the top bar, far from the instructor and his board.
    const Vec2 probe(400, 900);
    const engine::Color4B dimmed = view->getPixelAt(probe);
    tutorial->getSpriteBackground()->setVisible(false);
    // Hiding the layer reaches the pixels only when another frame has been drawn.
    frames(1);
    const engine::Color4B clear = view->getPixelAt(probe);
    EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, clear.r + clear.g + clear.b);
    // Detached so that later tests run without a view; the textures loaded for this one go with
    // it.
    engine::Director::getInstance()->setOpenGLView(nullptr);
    engine::TextureCache::getInstance()->removeAllTextures();
}

namespace {

// The tutorial race sets its room up as a race does: a figure for each player the room list holds (none for a new
// player, whose list is empty), beside its own runner.
TEST_F(TutorialTest, TheRaceBuildsTheRoomsFiguresAsARaceDoes) {
    registerMember(1);
    user()->setTutorialState(1);
    for (size_t players : {0u, 2u}) {
        SCOPED_TRACE(players);
        auto* room = user()->getListRoomPlayerInfo();
        room->clear();
        for (size_t i = 0; i < players; ++i) {
            ObjectPlayerInfo* info = ObjectPlayerInfo::create();
            info->setMemberUID(900 + static_cast<int64_t>(i));
            info->setNickName("손님");
            info->setLineNumber(static_cast<int>(i) + 2);
            room->pushBack(info);
        }
        enterRace();
        frames(40);
        LayerTutorialGame* game = raceScene()->getLayerTutorialGame();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getListNodeCharacter()->size(), players);
        EXPECT_TRUE(game->getNodeCharacter()->isVisible());
        room->clear();
    }
}

} // namespace
