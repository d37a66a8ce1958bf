// The menu hub stepped frame by frame against a stub API server: tab switching and the training upload, the
// badges, the arrival sequence, the Back key and the touch particles.
#include "api/ApiTest.h"

#include "app/SceneMenu.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectMemberMail.h"
#include "host/HostServices.h"
#include "lobby/LayerMenu.h"
#include "rewards/LayerPopUpAttendance.h"
#include "rewards/LayerPopUpQuest.h"
#include "tutorial/LayerTutorial.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using engine::Vec2;

namespace {

// The stub server's usual answer: resultCode 1 is success, while a test that wants a refusal sends
// 0 with a message.
constexpr const char* kDone = R"({"resultCode":1,"resultMessage":""})";

// Counts the full-screen advertisements the menu asks the host for.
class AdHost : public HostServices {
public:
    // The counter belongs to the fixture and only its address is kept here, because the host
    // object itself is handed over to HostServices and the tests keep no pointer to it.
    explicit AdHost(int* shown) : shown(shown) {}
    void showAdMobAd() override { ++*shown; }
    int* shown;
};

} // namespace

// Starts each test from a member for whom an arrival has nothing to show, so whatever appears
// comes from what the test changes. Tests with a table call SetUp() and TearDown() themselves for
// each row, on top of the calls the test framework makes, so both must bear being run twice in a
// row.
class MenuTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        GameManager::getInstance()->initManager();
        NodeButton::setButtonStateFlag(true);
        app()->setIsShowIndicator(false);
        HostServices::install(std::make_unique<AdHost>(&adsShown));
        server.setAnswer(kDone);
        // Grade 2 is the grade the arrival offers the day's card or the advertisement; with the
        // reward taken (1) and the ad flag off below, it offers neither.
        member()->setMemberGrade(2);
        member()->setAttendanceReward(1);
        // A finish time of -1 means that no training is running.
        member()->setTrainingFinishTime(-1);
        // State 3 is a finished tutorial; the tutorial tests set 0 to start it.
        user()->setTutorialState(3);
        user()->setIsShowAd(false);
    }
    void TearDown() override {
        // The installed host points at this fixture's adsShown, so it is taken out before the
        // fixture goes away.
        HostServices::install(nullptr);
        ApiTest::TearDown();
    }

    // The menu scene, shown and through its arrival sequence.
    LayerMenu* arrive() {
        // Marks where this arrival's requests begin; protocols() reads from here on, so earlier
        // traffic does not count.
        seen = server.getBodies().size();
        // One frame makes the new scene the running one, and then its layer can be fetched. The
        // play state is still -1 at that point; the ten frames after it bring it to 0, where the
        // menu takes touches.
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(1);
        menu = GameManager::getInstance()->getSceneMenu()->getLayerMenu();
        frames(10);
        return menu;
    }

    // The protocol names of the requests sent since seen, in the order sent. A body that is not a
    // JSON object, or has no requestProtocol, is skipped without a word, so an empty list means
    // that no named request was sent.
    std::vector<std::string> protocols() {
        std::vector<std::string> names;
        const auto bodies = server.getBodies();
        for (size_t i = seen; i < bodies.size(); ++i) {
            rapidjson::Document doc;
            doc.Parse(bodies[i].c_str());
            if (doc.IsObject() && doc.HasMember("requestProtocol")) names.push_back(doc["requestProtocol"].GetString());
        }
        return names;
    }

    static ObjectMemberData* member() { return UserData::getInstance()->getObjectMemberData(); }
    static LayerPopUpCommon* common() { return GameManager::getInstance()->getLayerPopUpCommon(); }
    // Both halves of the touch arrive with no frame between them; what the tap sets moving shows
    // only after the caller steps some frames.
    static void tap(const Vec2& p) {
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, p);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, p);
    }
    static void backKey() {
        engine::Director::getInstance()->handleKey(engine::KeyCode::BACK, true);
        engine::Director::getInstance()->handleKey(engine::KeyCode::BACK, false);
    }

    // Set by arrive() and not owned: it belongs to the menu scene, and each new arrival replaces
    // it.
    LayerMenu* menu = nullptr;
    size_t seen = 0;
    // SetUp() does not clear this, so a test that runs several rows sets it to 0 itself.
    int adsShown = 0;
};

// The rows are not independent: each starts on the tab the row before left, which is how a tap
// that selects nothing can be told from one that selects.
TEST_F(MenuTest, TheTabBarSelectsByXAndABorderSelectsNothing) {
    arrive();
    ASSERT_EQ(menu->getLayerPlayState(), 0);
    ASSERT_EQ(menu->getMenuType(), LayerMenu::kTabStadium);
    struct Case {
        float x;
        int tab; // what the tab is afterwards
    };
    // The tabs are 108 wide, five across 540. A tap at 200 lies between 108 and 216 and selects
    // tab 2; 216 is a border and 600 is past the bar, so both leave tab 2 shown; 380 lies between
    // 324 and 432 and selects tab 4.
    for (const Case c : {Case{200, 2}, Case{216, 2}, Case{108, 2}, Case{324, 2}, Case{432, 2}, Case{540, 2},
                         Case{600, 2}, Case{110, 2}, Case{380, 4}, Case{500, 5}, Case{1, 1}, Case{300, 3}}) {
        tap(Vec2(c.x, 40));
        frames(15);
        EXPECT_EQ(menu->getMenuType(), c.tab) << c.x;
        // Exactly one page may be visible, so the other pages are checked too, not just the chosen
        // one.
        for (int t = 1; t <= LayerMenu::kTabCount; ++t) {
            EXPECT_EQ(menu->getTabNode(t)->isVisible(), t == c.tab) << c.x << " page " << t;
            EXPECT_FLOAT_EQ(menu->getTabIcon(t)->getScale(), t == c.tab ? 1.0f : 0.8f);
        }
        EXPECT_FLOAT_EQ(menu->getSpriteBottomSelect()->getPositionX(), menu->getTabIcon(c.tab)->getPositionX());
    }
    // The background follows the tab: the character tab has its own.
    tap(Vec2(150, 40));
    // The table ended on tab 3 with x = 300, so the tap at 150 is a real switch to tab 2.
    frames(15);
    EXPECT_EQ(menu->getSpriteBackground()->getFileName(), "sprite/bg_2.jpg");
    // The tab already shown is not switched again: the highlight does not move.
    menu->getSpriteBottomSelect()->setPositionX(0);
    // The 0 is a marker: a switch would put the highlight back under the tab's icon.
    tap(Vec2(150, 40));
    frames(15);
    EXPECT_FLOAT_EQ(menu->getSpriteBottomSelect()->getPositionX(), 0);
}

// A running training with unsent taps holds the tab until the server answers. Success clears the
// taps and lets the switch through; a refusal keeps both the tab and the taps, so nothing the
// player tapped is lost.
TEST_F(MenuTest, LeavingTrainingUploadsTheTapsOfARunningTrainingFirst) {
    struct Case {
        int64_t finish, taps;
        const char* answer;
        bool sends;
        int tabAfter;
        int64_t tapsAfter;
    };
    // The finish time of 9'000'000'000'000 milliseconds lies far beyond the server's clock, so the
    // training is still running. Tab 1 is the stadium, 3 the training.
    const Case cases[] = {
        {-1, 500, kDone, false, 1, 500},                                                      // no training
        {9'000'000'000'000, 0, kDone, false, 1, 0},                                           // nothing to send
        {9'000'000'000'000, 500, kDone, true, 1, 0},                                          // sent, then left
        {9'000'000'000'000, 500, R"({"resultCode":0,"resultMessage":"실패"})", true, 3, 500}, // stays on training
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        SetUp();
        arrive();
        menu->updateBottomMenuType(LayerMenu::kTabTraining);
        // Set after the training tab is open, so that only leaving it acts on the running training
        // and its taps.
        member()->setTrainingFinishTime(c.finish);
        user()->setTPAddTime(c.taps);
        server.setAnswer(c.answer);
        // Moves the mark past the requests of the arrival and of opening the tab; only those
        // caused by leaving are compared.
        seen = server.getBodies().size();
        menu->updateBottomMenuType(LayerMenu::kTabStadium);
        if (c.sends) {
            EXPECT_EQ(menu->getMenuType(), LayerMenu::kTabTraining); // waits for the answer
        }
        settle();
        // The whole list is compared, so a second upload would fail the row as much as a missing
        // one.
        EXPECT_EQ(protocols(),
                  c.sends ? std::vector<std::string>{"protocolTrainingAddTime"} : std::vector<std::string>{});
        EXPECT_EQ(menu->getMenuType(), c.tabAfter);
        EXPECT_EQ(user()->getTPAddTime(), c.tapsAfter);
        if (c.tabAfter == LayerMenu::kTabTraining) {
            ASSERT_NE(GameManager::getInstance()->getLayerToastMessage()->getLabelMessage(), nullptr);
            EXPECT_EQ(GameManager::getInstance()->getLayerToastMessage()->getLabelMessage()->getString(), "실패");
        }
        TearDown();
    }
}

// One call of updateNewSprite() sets both badges from the current data. The gift badge shows
// info_1 with a number for mails, and info_2 without one for ten medals or an ad box whose
// cooldown is over; with none of these it is hidden.
TEST_F(MenuTest, BadgesFollowTheMailsTheMedalsTheAdBoxAndTheTraining) {
    arrive();
    // Entry 11 is the ad box's cooldown. Times are in milliseconds, so 600'000 is ten minutes, and
    // the test puts it in itself so that the rows below can count on it.
    auto* cooldown = ObjectConfigDB::create();
    cooldown->setConfigID(11);
    cooldown->setConfigInt(600'000);
    db()->getMapConfigDB()->insert(11, cooldown);
    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    struct Case {
        int mails, medals;
        int64_t adWatched; // reserveTime1, relative to now
        bool giftShown;
        const char* giftPicture;
        const char* count;
    };
    // The clock moves on while the table runs, so the boundary case keeps a margin of a minute.
    const Case cases[] = {
        {2, 0, 0, true, "sprite/info_1.png", "2"},
        {0, 9, -600'000 + 60'000, false, nullptr, ""},
        {0, 10, 0, true, "sprite/info_2.png", ""},
        {0, 0, -600'000 - 60'000, true, "sprite/info_2.png", ""},
    };
    // In the second row the ad was watched 540'000 ms ago, a minute short of the cooldown, and 9
    // medals are one too few, so the badge is hidden. In the last it was watched 660'000 ms ago, a
    // minute past it, and the box alone shows the badge.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.mails << " mails, " << c.medals << " medals");
        user()->getListMemberMail()->clear();
        for (int i = 0; i < c.mails; ++i) user()->getListMemberMail()->pushBack(ObjectMemberMail::create());
        member()->setGoldMedalCount(c.medals);
        member()->setReserveTime1(now + c.adWatched);
        menu->updateNewSprite();
        EXPECT_EQ(menu->getSpriteGiftBadge()->isVisible(), c.giftShown);
        // No picture is given for a hidden badge, since it may still carry the one from an earlier
        // row.
        if (c.giftPicture) {
            EXPECT_EQ(menu->getSpriteGiftBadge()->getFileName(), c.giftPicture);
        }
        EXPECT_EQ(menu->getLabelGiftCount()->getString(), c.count);
    }

    struct Training {
        int64_t finish, added;
        bool shown;
        const char* picture;
    };
    // Added time counts towards the finish. With an hour (3'600'000 ms) left and 3'700'000 added,
    // the training is over by 100'000 ms and shows the same picture as one whose finish has
    // passed; with nothing added the hour still runs and the badge is hidden.
    for (const Training t :
         {Training{-1, 0, true, "sprite/info_3.png"}, Training{now - 1000, 0, true, "sprite/info_2.png"},
          Training{now + 3'600'000, 3'700'000, true, "sprite/info_2.png"},
          Training{now + 3'600'000, 0, false, nullptr}}) {
        member()->setTrainingFinishTime(t.finish);
        member()->setTrainingAddTime(t.added);
        menu->updateNewSprite();
        EXPECT_EQ(menu->getSpriteTrainingBadge()->isVisible(), t.shown) << t.finish - now;
        if (t.picture) {
            EXPECT_EQ(menu->getSpriteTrainingBadge()->getFileName(), t.picture);
        }
    }
}

// Walks the arrival's choice between the day's card, the advertisement and nothing. The arena is 2
// in each row, because in arena 1 a random draw would decide about the advertisement.
TEST_F(MenuTest, TheArrivalSequenceFollowsTheGradeAndTodaysReward) {
    struct Case {
        int grade, reward, arena;
        bool ads;
        const char* request; // "" for none
        bool card;
        bool ad;
    };
    const Case cases[] = {
        {1, 0, 2, true, "", false, false},                         // the tutorial is not over
        {2, 0, 2, true, "protocolMemberAttendanceR", true, false}, // today's card
        {2, 1, 2, true, "", false, true},                          // reward taken: an advertisement
        {3, 0, 2, true, "", false, false},                         // only grade 2 is asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "grade " << c.grade << ", reward " << c.reward);
        SetUp();
        // The member is set up before the scene is made, since the arrival acts on what it finds
        // then.
        member()->setMemberGrade(c.grade);
        member()->setAttendanceReward(c.reward);
        member()->setAttendance(3);
        user()->setIsShowAd(c.ads);
        user()->setArenaID(c.arena);
        user()->setTutorialState(3);
        // The fixture object is the same for all rows, so the count of the row before is still in
        // it.
        adsShown = 0;
        server.setAnswer(R"({"resultCode":1,"resultMessage":"","memberData":{"attendance":3,"attendanceReward":0}})");
        seen = server.getBodies().size();
        // The steps of arrive() are written out here, because it would run past the play state of
        // -1 that is checked after the first frame.
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(1);
        menu = GameManager::getInstance()->getSceneMenu()->getLayerMenu();
        EXPECT_EQ(menu->getLayerPlayState(), -1);
        frames(8);
        EXPECT_EQ(menu->getLayerPlayState(), 0);
        // The sequence goes on after the play state reaches 0: these frames let it send its
        // request, settle() brings the answer in, and the last ten let the card finish opening, as
        // only kStateOpen counts below.
        frames(8);
        settle();
        frames(10);
        const auto sent = protocols();
        if (*c.request) {
            ASSERT_FALSE(sent.empty());
            // Only the first request is compared; others may follow it.
            EXPECT_EQ(sent[0], c.request);
        } else {
            EXPECT_TRUE(sent.empty());
        }
        EXPECT_EQ(menu->getLayerPopUpAttendance()->getState() == LayerPopUpBase::kStateOpen, c.card);
        EXPECT_EQ(adsShown, c.ad ? 1 : 0);
        TearDown();
    }
}

// Checks that the arrival really uses the draw, which the next test checks exactly. The ad flag
// stays at the false SetUp() gave it.
TEST_F(MenuTest, AfterTheFirstArenaSevenArrivalsInTenShowTheAdvertisement) {
    user()->setArenaID(1);
    // A fixed seed makes draws from the drand48 family repeat from run to run.
    srand48(2026);
    // Of 60 arrivals about 60 * 70 / 101, or 41 to 42, should show it. The bounds accept 31 to 53,
    // wide enough for chance but not for an advertisement shown at each arrival or at none.
    constexpr int kArrivals = 60;
    for (int i = 0; i < kArrivals; ++i) arrive();
    // A draw of 0–100 shows it at 69 or less: 70 in 101.
    EXPECT_GT(adsShown, kArrivals * 50 / 100);
    EXPECT_LT(adsShown, kArrivals * 90 / 100);
}

// After the first arena the draw of 0–100 shows the advertisement at 69 and below, never above.
TEST(MenuArrival, TheFirstArenasDrawShowsTheAdvertisementUpToSixtyNine) {
    // Only the first element names std::pair: the list's type is deduced from it, and the bare
    // braces then convert to it.
    for (auto [draw, shows] : {std::pair{0, true}, {1, true}, {68, true}, {69, true}, {70, false}, {100, false}})
        EXPECT_EQ(LayerMenu::showsFirstArenaAd(draw), shows) << draw;
}

// Opening the popup uses up the quest: its ID goes back to -1, so the second arrival has nothing
// to open.
TEST_F(MenuTest, ACompletedQuestOpensItsPopupOnce) {
    user()->setCompletedQuestID(7);
    arrive();
    frames(10);
    EXPECT_EQ(menu->getLayerPopUpQuest()->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(user()->getCompletedQuestID(), -1);
    menu->getLayerPopUpQuest()->closePopUp();
    // Lets the closing finish before the scene is replaced.
    frames(20);
    arrive();
    EXPECT_EQ(menu->getLayerPopUpQuest()->getState(), LayerPopUpBase::kStateClosed);
}

// The arrival shows one thing at a time, in its order: a completed quest's popup first; the day's card, or the
// advertisement, only once the quest popup has closed.
TEST_F(MenuTest, TheArrivalsCardOrAdvertisementWaitsForTheQuestPopup) {
    // Both rows have the ad flag on and arena 2, so either the card or the advertisement is
    // certainly due, and only the reward decides which.
    for (bool rewardTaken : {false, true}) {
        SCOPED_TRACE(rewardTaken ? "the advertisement" : "the card");
        SetUp();
        member()->setAttendanceReward(rewardTaken ? 1 : 0);
        member()->setAttendance(2);
        user()->setIsShowAd(true);
        user()->setArenaID(2);
        user()->setCompletedQuestID(7);
        adsShown = 0;
        server.setAnswer(R"({"resultCode":1,"resultMessage":"","memberData":{"attendance":2,"attendanceReward":0}})");
        arrive();
        // Far longer than the arrival needs without a quest, so a card or advertisement that did
        // not wait would have shown by now.
        frames(60);
        settle();
        frames(10);
        LayerPopUpQuest* quest = menu->getLayerPopUpQuest();
        ASSERT_EQ(quest->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(menu->getLayerPopUpAttendance()->getState(), LayerPopUpBase::kStateClosed);
        EXPECT_EQ(adsShown, 0);
        // The card's request waits as well, not just the card.
        EXPECT_TRUE(protocols().empty());
        quest->closePopUp();
        frames(20);
        settle();
        frames(10);
        EXPECT_EQ(menu->getLayerPopUpAttendance()->getState() == LayerPopUpBase::kStateOpen, !rewardTaken);
        EXPECT_EQ(adsShown, rewardTaken ? 1 : 0);
        TearDown();
    }
}

TEST_F(MenuTest, TheBackKeyOpensClosesOrWaitsByTheDialogsState) {
    arrive();
    backKey();
    // The state changes within the key press itself, before any frame is stepped.
    EXPECT_EQ(common()->getState(), LayerPopUpBase::kStateAnimating);
    EXPECT_EQ(common()->getLabelMessage()->getString(), "종료하시겠습니까?");
    backKey(); // while it opens: ignored
    EXPECT_EQ(common()->getState(), LayerPopUpBase::kStateAnimating);
    frames(10);
    EXPECT_EQ(common()->getState(), LayerPopUpBase::kStateOpen);
    backKey(); // open: closes it, the game goes on
    frames(20);
    EXPECT_EQ(common()->getState(), LayerPopUpBase::kStateClosed);
    // The second Back dismisses the question; it does not count as a yes.
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

// During the tutorial the instructor's board is over the menu; the Back key's quit dialog comes above it, seen
// and taking the touches first, and its "아니오" closes it with the tutorial where it was.
TEST_F(MenuTest, TheQuitDialogComesAboveTheTutorialsBoard) {
    // State 0 with grade 1 makes the arrival start the tutorial; the 40 frames after it give the
    // board time to come up.
    user()->setTutorialState(0);
    member()->setMemberGrade(1);
    arrive();
    frames(40);
    LayerTutorial* tutorial = GameManager::getInstance()->getSceneMenu()->getLayerTutorial();
    ASSERT_NE(tutorial, nullptr);
    const int step = tutorial->getTutorialIndex();
    backKey();
    frames(10);
    ASSERT_EQ(common()->getState(), LayerPopUpBase::kStateOpen);
    // Local z orders compare only between children of the same parent, so that is asserted first.
    ASSERT_EQ(common()->getParent(), tutorial->getParent());
    EXPECT_GT(common()->getLocalZOrder(), tutorial->getLocalZOrder());
    // A button's position is in its parent's space, while a touch is given in world space, so the
    // parent converts it.
    tap(common()->getNodeButton2()->getParent()->convertToWorldSpace(common()->getNodeButton2()->getPosition()));
    frames(20);
    EXPECT_EQ(common()->getState(), LayerPopUpBase::kStateClosed);
    // A touch that reached the board would have moved the tutorial one step on, so an unchanged
    // index shows that the dialog kept it.
    EXPECT_EQ(tutorial->getTutorialIndex(), step);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(MenuTest, TouchesWaitForTheArrivalAndTheEndOfTheTutorial) {
    user()->setTutorialState(0);
    member()->setMemberGrade(1);
    arrive();
    frames(40);
    // The tutorial owns the screen: the tab bar under its board does not switch, the board takes the touch.
    LayerTutorial* tutorial = GameManager::getInstance()->getSceneMenu()->getLayerTutorial();
    ASSERT_NE(tutorial, nullptr);
    const int step = tutorial->getTutorialIndex();
    // x = 200 is inside the character tab, the same point that does switch at the end of the test.
    tap(Vec2(200, 40));
    frames(2);
    EXPECT_EQ(menu->getMenuType(), LayerMenu::kTabStadium);
    EXPECT_EQ(tutorial->getTutorialIndex(), step + 1);
    // Once it is over (its own tests walk it), the menu takes them.
    user()->setTutorialState(3);
    tutorial->removeFromParent();
    frames(20);
    tap(Vec2(200, 40));
    frames(15);
    EXPECT_EQ(menu->getMenuType(), LayerMenu::kTabCharacter);
}

TEST_F(MenuTest, TenTouchParticlesAtMost) {
    arrive();
    // No frame is stepped between the calls, so no particle can run out in between: the last two
    // calls find all of them in use.
    for (int i = 0; i < 12; ++i) menu->touchEffect(Vec2(100 + i, 300));
    int shown = 0;
    for (auto* particle : menu->getListTouchParticle()) shown += particle->isVisible();
    EXPECT_EQ(shown, LayerMenu::kParticleCount);
    frames(25); // each hides after 0.3 s and can play again
    shown = 0;
    for (auto* particle : menu->getListTouchParticle()) shown += particle->isVisible();
    EXPECT_EQ(shown, 0);
}

// The touch particles are drawn above everything of the menu scene: its popups, the quit dialog, the
// tutorial's board and the toast.
TEST_F(MenuTest, TouchParticlesAreDrawnAboveThePopupsAndTheTutorial) {
    user()->setTutorialState(0);
    member()->setMemberGrade(1);
    arrive();
    frames(40);
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    engine::Node* particles = menu->getNodeTouchParticles();
    ASSERT_EQ(particles->getParent(), scene);
    backKey();
    frames(10);
    // The dialog and the toast are raised before the loop, so that they are among the children
    // compared.
    GameManager::getInstance()->getLayerToastMessage()->showMessage("소식");
    ASSERT_EQ(common()->getParent(), scene);
    for (engine::Node* child : scene->getChildren()) {
        if (child != particles) {
            EXPECT_LT(child->getLocalZOrder(), particles->getLocalZOrder());
        }
    }
    menu->touchEffect(Vec2(270, 480));
    EXPECT_TRUE(menu->getListTouchParticle().at(0)->isVisible());
}

// tabAtX() alone, without a menu: it numbers the tabs from 1 and returns 0 for a border, both ends
// of the bar and anything outside. 107.9 is still tab 1, 108 is none, and 487, past 432, is tab 5.
TEST(MenuTabs, ABorderBetweenTwoTabsSelectsNothing) {
    struct Case {
        float x;
        int tab;
    };
    for (const Case c : {Case{0, 0}, Case{0.5f, 1}, Case{107.9f, 1}, Case{108, 0}, Case{216, 0}, Case{324, 0},
                         Case{432, 0}, Case{487, 5}, Case{539.9f, 5}, Case{540, 0}, Case{700, 0}, Case{-5, 0}})
        EXPECT_EQ(LayerMenu::tabAtX(c.x), c.tab) << c.x;
}
