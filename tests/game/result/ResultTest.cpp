// The result popup: what its podium and rows show for a race, when it asks for a review, and how it goes back
// to the menu.
#include "result/ResultTest.h"

#include "app/SceneMenu.h"
#include "engine/scene/Label.h"
#include "race/NodeCharacter.h"
#include "ui/NodeButton.h"

#include <filesystem>

using namespace engine;

namespace {

// One line per place: "-" for a hidden row, else nickname, time, its colour (W white, R red) and reward.
std::vector<std::string> rowsShown(LayerPopUpResult* result) {
    // The result has kRowCount entries however many raced, so the expected lists must be padded
    // with "-".
    std::vector<std::string> rows;
    for (int i = 0; i < LayerPopUpResult::kRowCount; ++i) {
        Label* time = result->getListTime()->at(i);
        if (!result->getListRank()->at(i)->isVisible()) {
            rows.push_back("-");
            continue;
        }
        const Color4B colour = time->getTextColor();
        // Colours are compared exactly, alpha included. Any third colour becomes "?", which
        // matches no expected row and so shows up in the failure text.
        const char* shade = colour == Color4B(255, 255, 255, 255) ? "W" : colour == Color4B(255, 0, 0, 255) ? "R" : "?";
        rows.push_back(result->getListNickName()->at(i)->getString() + "|" + time->getString() + "|" + shade + "|" +
                       result->getListReward()->at(i)->getString());
    }
    return rows;
}

// Silver, gold, bronze: the name under a shown figure, or "-".
std::vector<std::string> podiumShown(LayerPopUpResult* result) {
    std::vector<std::string> podium;
    for (int i = 0; i < LayerPopUpResult::kPodiumCount; ++i) {
        NodeCharacter* figure = result->getListPodium()->at(i);
        Label* name = result->getListPodiumName()->at(i);
        // Figure and name must be shown or hidden together; a mismatch fails the calling test even
        // if the returned names happen to match.
        EXPECT_EQ(figure->isVisible(), name->isVisible());
        podium.push_back(figure->isVisible() ? name->getString() : "-");
    }
    return podium;
}

// The rooms are seated out of order where it matters: in the first case the player comes first in
// the list but has place 4, and must appear in the fourth row.
TEST_F(ResultTest, PodiumRowsAndRewardsOfARace) {
    struct Case {
        const char* name;
        std::initializer_list<Runner> room;
        std::vector<std::string> rows;
        std::vector<std::string> podium;
        bool roulette;
    };
    // A time of 0 means not finished: the row reads as failed, in red. A bonus of 0 drops the
    // second line of the reward, while 1500 with 200 reads "1,500" over "(+200)". In the second
    // case place 2 did not finish, so silver stays empty and place 3 keeps bronze instead of
    // moving up. The roulette button appears only where the player is the one who failed.
    const Case cases[] = {
        {"three finish, the player does not",
         {{kOwnUID, "나는느림", 4, 0, 0, 0},
          {1, "번개", 1, 12345, 1500, 200},
          {2, "질주본능", 2, 13050, 1000, 0},
          {3, "바람", 3, 14000, 800, 0}},
         {"번개|12.345초|W|1,500\n(+200)", "질주본능|13.050초|W|1,000", "바람|14.000초|W|800", "나는느림|완주실패|R|0",
          "-", "-", "-", "-"},
         {"질주본능", "번개", "바람"},
         true},
        {"a non-finisher in second place stays off the podium",
         {{5, "포기", 2, 0, 0, 0}, {kOwnUID, "나", 1, 11000, 2000, 0}, {6, "늦게", 3, 15500, 500, 50}},
         {"나|11.000초|W|2,000", "포기|완주실패|R|0", "늦게|15.500초|W|500\n(+50)", "-", "-", "-", "-", "-"},
         {"-", "나", "늦게"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one user data, so list and map are both emptied before the next room is
        // seated.
        user()->getListRoomPlayerInfo()->clear();
        user()->getMapRoomPlayerInfo()->clear();
        seatRoom(c.room);
        openResult();
        EXPECT_EQ(result->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(rowsShown(result), c.rows);
        EXPECT_EQ(podiumShown(result), c.podium);
        EXPECT_EQ(result->getNodeButtonRoulette()->isVisible(), c.roulette);
        // The highlight lies on the player's row.
        const int ownRow = c.roulette ? 4 : 1;
        EXPECT_EQ(result->getSpriteMe()->getPositionY(), result->getListTime()->at(ownRow - 1)->getPositionY());
        // Leave without going to the menu: the popup goes with its scene.
        Director::getInstance()->replaceScene(Scene::create());
        // One frame lets the scene change happen; the popup must be closed before the next case
        // opens it again.
        frames(1);
        ASSERT_EQ(result->getState(), LayerPopUpBase::kStateClosed);
    }
}

TEST_F(ResultTest, AFirstPlaceInTheFirstArenaAsksForAReviewOnce) {
    struct Case {
        int rank;
        int arena;
        bool reviewed;
        bool asks;
    };
    auto* second = ObjectArenaDB::create();
    DataBase::getInstance()->getMapArenaDB()->insert(2, second);
    for (const Case c :
         {Case{1, 1, false, true}, Case{1, 1, true, false}, Case{2, 1, false, false}, Case{1, 2, false, false}}) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank << ", arena " << c.arena << ", reviewed " << c.reviewed);
        std::filesystem::remove(file("reviewData.dat"));
        user()->getListRoomPlayerInfo()->clear();
        user()->getMapRoomPlayerInfo()->clear();
        seatRoom({{kOwnUID, "나", c.rank, 11000, 100, 0}, {2, "너", 3 - c.rank, 12000, 50, 0}});
        user()->setArenaID(c.arena);
        user()->setIsReview(c.reviewed);
        openResult();
        EXPECT_EQ(dialog()->getParent() != nullptr, c.asks);
        if (c.asks) {
            EXPECT_EQ(dialog()->getLabelMessage()->getString(), "1등을 축하합니다!\n1등 기념으로 리뷰쓰러 갈까요?");
            EXPECT_TRUE(user()->getIsReview());
            EXPECT_TRUE(std::filesystem::exists(file("reviewData.dat")));
            dialog()->closePopUpNow();
        }
        EXPECT_EQ(user()->getIsReview(), c.reviewed || c.asks);
        Director::getInstance()->replaceScene(Scene::create());
        frames(1);
    }
}

// The first answer refuses: the server's text in the dialog, the popup stays; the second is taken.
TEST_F(ResultTest, ClosingReloadsTheMemberDataThenFadesToTheMenu) {
    seatRoom({{kOwnUID, "나", 1, 11000, 100, 0}});
    openResult();
    // Kept to show that a refused reload leaves the same scene running, not a new one of the same
    // kind.
    Scene* race = Director::getInstance()->getRunningScene();

    server.setAnswer(R"({"resultCode":0,"resultMessage":"잠시 후 다시 시도해주세요."})");
    tap(middleOf(result->getNodeButtonClose()));
    frames(kPressFrames);
    // The press frames come first so that the button has acted and the request is out; the frames
    // after settle give the dialog time to open.
    settle();
    frames(kOpeningFrames);
    EXPECT_EQ(sent("protocolMemberDataR").size(), 1u);
    EXPECT_EQ(dialog()->getLabelMessage()->getString(), "잠시 후 다시 시도해주세요.");
    EXPECT_EQ(result->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), race);
    // The dialog is taken away before the close button is tapped again.
    dialog()->closePopUpNow();

    server.setAnswer(R"({"resultCode":1})");
    tap(middleOf(result->getNodeButtonClose()));
    frames(kPressFrames);
    settle();
    // The count runs over the whole test, so 2 means the second tap sent a fresh request.
    EXPECT_EQ(sent("protocolMemberDataR").size(), 2u);
    EXPECT_EQ(result->getState(), LayerPopUpBase::kStateClosed);
    // Checked before the fade frames run, because afterwards the transition is over and a missing
    // fade could not be told apart.
    EXPECT_TRUE(Director::getInstance()->isInTransition()) << "no fade";
    frames(kMenuFadeFrames);
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_NE(dynamic_cast<SceneMenu*>(Director::getInstance()->getRunningScene()), nullptr);
    // The running menu must also be the very scene GameManager holds, not a second instance.
    EXPECT_EQ(Director::getInstance()->getRunningScene(), GameManager::getInstance()->getSceneMenu());
}

// A tap key (the controller's A) is a tap on the close button, but not while a dialog is over the popup.
TEST_F(ResultTest, ATapKeyClosesAsTheCloseButtonDoesUnlessADialogIsOverIt) {
    seatRoom({{kOwnUID, "나", 1, 11000, 100, 0}});
    openResult();
    // The taps that ended the race are no answer to it: keys are heard after a second.
    Director::getInstance()->handleKey(engine::KeyCode::SPACE, true);
    frames(kPressFrames);
    EXPECT_TRUE(sent("protocolMemberDataR").empty());
    frames(60);
    server.setAnswer(R"({"resultCode":0,"resultMessage":"잠시 후 다시 시도해주세요."})");
    auto press = [](engine::KeyCode key) {
        Director::getInstance()->handleKey(key, true);
        Director::getInstance()->handleKey(key, false);
        frames(kPressFrames);
        settle();
        frames(kOpeningFrames);
    };
    press(engine::KeyCode::SPACE);
    EXPECT_EQ(sent("protocolMemberDataR").size(), 1u);
    ASSERT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen); // the refusal, over the result
    // The key is the dialog's over it (its one button), not the result's too.
    frames(60);
    press(engine::KeyCode::ENTER);
    frames(kClosingFrames);
    EXPECT_EQ(dialog()->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(sent("protocolMemberDataR").size(), 1u);

    server.setAnswer(R"({"resultCode":1})");
    press(engine::KeyCode::PAD_A);
    EXPECT_EQ(sent("protocolMemberDataR").size(), 2u);
    EXPECT_EQ(result->getState(), LayerPopUpBase::kStateClosed);
}

} // namespace
