// The ranking popup: the race board's arenas and podium, the own row, the medal board's two days, and the
// touches that switch them.
#include "RankingTest.h"

#include "ui/NodeButton.h"

#include <cstdio>

using engine::Vec2;

// Calls updateButtonAndList directly, without opening the popup, so only the filling of the board
// is tested. The podium string follows the order on screen, not the order of places: a single
// player stands in the middle as ".x.", and the second one joins on the left as "xx.".
TEST_F(RankingTest, ThePodiumShowsOnlyThePlacesThatExist) {
    struct Case {
        int players;
        const char* podium; // silver, gold, bronze
    };
    // Every case fills the same arena again, so the row count also shows that new rows replace the
    // old ones: after 3 players, 12 must give 12 rows and not 15. Beyond three players the podium
    // no longer changes while the list goes on growing.
    for (const Case c : {Case{0, "..."}, Case{1, ".x."}, Case{2, "xx."}, Case{3, "xxx"}, Case{12, "xxx"}}) {
        SCOPED_TRACE(c.players);
        arenaRanking(2, c.players);
        popup->updateButtonAndList(2);
        EXPECT_EQ(podium(), c.podium);
        EXPECT_EQ(popup->getScrollListViewRace()->getVectorListItem().size(), static_cast<size_t>(c.players));
    }
    // Index 1 is the gold step and index 0 the silver one, so the first player is looked up at 1
    // and the second at 0. The figure is checked as well as the name, since the two are kept in
    // separate lists.
    arenaRanking(2, 2);
    popup->updateButtonAndList(2);
    EXPECT_EQ(popup->getListPodiumName()->at(1)->getString(), "선수1");
    EXPECT_EQ(popup->getListPodiumName()->at(0)->getString(), "선수2");
    EXPECT_EQ(popup->getListPodium()->at(1)->getObjectPlayerInfo()->getShirtsID(), -2);
}

TEST_F(RankingTest, TheOwnRowShowsThePlaceOrADash) {
    struct Case {
        int rank;
        int64_t record;
        bool picture;
        const char* number;
        const char* recordText;
    };
    // Any rank below 1 counts as no place: rank 0 with a record of 5000 still shows the dash and a
    // zero time. Places 1 to 3 use a picture and leave the number text empty, and from 4 on it is
    // the other way round. Records are milliseconds and are shown as seconds without minutes, so
    // 83456 becomes 83.456 and 100000 becomes 100.000.
    for (const Case c : {Case{-1, 0, false, "-", "0.000초"}, Case{0, 5000, false, "-", "0.000초"},
                         Case{1, 20123, true, "", "20.123초"}, Case{3, 83456, true, "", "83.456초"},
                         Case{4, 90005, false, "4", "90.005초"}, Case{57, 100000, false, "57", "100.000초"}}) {
        SCOPED_TRACE(c.rank);
        myRank(1, c.rank, c.record);
        popup->updateButtonAndList(1);
        EXPECT_EQ(popup->getSpriteMyRank()->isVisible(), c.picture);
        // The file name is compared only when the picture is shown; in the other cases the sprite
        // is hidden and its picture does not matter.
        if (c.picture) {
            char file[32];
            std::snprintf(file, sizeof file, "sprite/result_%d.png", c.rank);
            EXPECT_EQ(popup->getSpriteMyRank()->getFileName(), file);
        }
        EXPECT_EQ(popup->getLabelMyRank()->getString(), c.number);
        EXPECT_EQ(popup->getLabelMyRecord()->getString(), c.recordText);
        EXPECT_TRUE(popup->getLabelMyRecord()->isVisible());
        EXPECT_EQ(popup->getLabelMyNickName()->getString(), "달리기왕");
    }
}

// The server ranks five arenas; the merge adds arena 6 with no rows and the own rank -1.
TEST_F(RankingTest, ArenaSixIsThereWithAnEmptyListWhenTheServerSendsFive) {
    // Two parallel lists, one with the rows of each arena and one with the own places, matched by
    // arenaID. The comma goes before each entry except the first, which keeps the joined text
    // valid JSON.
    std::string arenas, mine;
    for (int a = 1; a <= 5; ++a) {
        arenas += std::string(a > 1 ? "," : "") + R"({"arenaID":)" + std::to_string(a) +
                  R"(,"listMemberRankArenaID":[{"rank":1,"memberUID":5,"nickname":"일등","skinID":-1,"shirtsID":-1,)"
                  R"("pantsID":-1,"hairID":-1,"faceID":-1,"headID":-1,"decoID":-1,"record":30000}]})";
        mine += std::string(a > 1 ? "," : "") + R"({"arenaID":)" + std::to_string(a) + R"(,"myRank":-1,"myRecord":0})";
    }
    // The merge has to come before the popup is opened, and the test stops here if the answer is
    // not accepted, as all checks below read what it stored.
    ASSERT_TRUE(
        mergeText(R"({"resultCode":1,"listMemberRank":[)" + arenas + R"(],"listMemberRankMy":[)" + mine + "]}"));
    openAndWait();
    tapOn(popup->getSpriteTab(6));
    EXPECT_EQ(popup->getTapType(), 6);
    EXPECT_TRUE(popup->getSpriteTab(6)->isVisible());
    EXPECT_TRUE(popup->getScrollListViewRace()->getVectorListItem().empty());
    EXPECT_TRUE(popup->getLabelEmptyList()->isVisible());
    EXPECT_EQ(podium(), "...");
    EXPECT_EQ(popup->getLabelMyRank()->getString(), "-");
    EXPECT_EQ(popup->getLabelMyRecord()->getString(), "0.000초");
    // Going back to an arena with a row shows that the words for an empty list are hidden again
    // and do not stay from arena 6.
    tapOn(popup->getSpriteTab(5));
    EXPECT_EQ(popup->getScrollListViewRace()->getVectorListItem().size(), 1u);
    EXPECT_FALSE(popup->getLabelEmptyList()->isVisible());
}

// The tab sprites are highlights, and only the chosen one is visible. A touch must therefore be
// matched against the place of a hidden sprite, or no other tab could be reached.
TEST_F(RankingTest, AHiddenTabHighlightStillSelectsItsTab) {
    // Arena a gets a players, so the number of rows alone tells which arena the list is showing.
    for (int a = 1; a <= 6; ++a) arenaRanking(a, a);
    openAndWait();
    ASSERT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(popup->getTapType(), 1);
    // The order starts away from tab 1, which is chosen on opening, and never names the same tab
    // twice in a row. Each tab is thus still hidden when its turn comes, and tab 1 is tested too,
    // after another one was chosen.
    for (int tab : {4, 2, 6, 1, 3, 5}) {
        SCOPED_TRACE(tab);
        ASSERT_FALSE(popup->getSpriteTab(tab)->isVisible());
        tapOn(popup->getSpriteTab(tab));
        EXPECT_EQ(popup->getTapType(), tab);
        for (int other = 1; other <= 6; ++other) EXPECT_EQ(popup->getSpriteTab(other)->isVisible(), other == tab);
        EXPECT_EQ(popup->getScrollListViewRace()->getVectorListItem().size(), static_cast<size_t>(tab));
    }
}

TEST_F(RankingTest, TheMedalBoardShowsTodayOrYesterdayAndTheRaceBoardComesBack) {
    arenaRanking(1, 3);
    // True fills today and false yesterday. The different sizes, 5 and 2, tell the two days apart
    // in the list, and on the podium as "xxx" and "xx.".
    medalRanking(true, 5);
    medalRanking(false, 2);
    ObjectPlayerInfo* mine = user()->getMyMedalRank();
    mine->setRank(2);
    mine->setGoldMedalCount(3);
    mine->setSilverMedalCount(4);
    mine->setBronzMedalCount(5);
    mine->setMedalPoint(44);
    user()->getPreMyMedalRank()->setRank(-1);
    openAndWait();
    EXPECT_FALSE(popup->getNodeButtonToday()->isVisible());
    EXPECT_FALSE(popup->getLabelMedalReward()->isVisible());

    tapOn(popup->getNodeButtonMedalRank());
    EXPECT_EQ(popup->getRankType(), LayerPopUpRanking::kRankMedal);
    EXPECT_EQ(popup->getSpriteResultFrame()->getFileName(), "sprite/ranking_popup_2.png");
    EXPECT_FALSE(popup->getScrollListViewRace()->isVisible());
    EXPECT_TRUE(popup->getScrollListViewMedal()->isVisible());
    for (int tab = 1; tab <= 6; ++tab) EXPECT_FALSE(popup->getSpriteTab(tab)->isVisible());
    EXPECT_TRUE(popup->getNodeButtonToday()->isVisible());
    EXPECT_EQ(popup->getLabelMedalReward()->getString(),
              "1등 : 300 | 2등 : 200 | 3등 : 150 | 4등 : 100 | 5등 : 50보석");
    EXPECT_EQ(popup->getMedalTapType(), 1);
    EXPECT_EQ(popup->getScrollListViewMedal()->getVectorListItem().size(), 5u);
    EXPECT_EQ(podium(), "xxx");
    EXPECT_FALSE(popup->getLabelMyRecord()->isVisible());
    EXPECT_EQ(popup->getSpriteMyRank()->getFileName(), "sprite/result_2.png");
    EXPECT_EQ(popup->getLabelMyGold()->getString(), "3");
    EXPECT_EQ(popup->getLabelMySilver()->getString(), "4");
    EXPECT_EQ(popup->getLabelMyBronze()->getString(), "5");
    EXPECT_EQ(popup->getLabelMyPoint()->getString(), "[44]");
    // White marks the button of the chosen day and the other one is tinted; the same pair is
    // checked the other way round after the switch to yesterday.
    EXPECT_EQ(popup->getNodeButtonToday()->getSpriteButtonFrame()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_NE(popup->getNodeButtonYesterday()->getSpriteButtonFrame()->getColor(), engine::Color3B(255, 255, 255));
    auto* first = static_cast<NodeListItemMedalRanking*>(popup->getScrollListViewMedal()->getListItem(0));
    EXPECT_EQ(first->getLabelGold()->getString(), "10");
    EXPECT_EQ(first->getLabelPoint()->getString(), "[100]");

    tapOn(popup->getNodeButtonYesterday());
    EXPECT_EQ(popup->getMedalTapType(), 2);
    EXPECT_EQ(popup->getScrollListViewMedal()->getVectorListItem().size(), 2u);
    EXPECT_EQ(podium(), "xx.");
    EXPECT_EQ(popup->getLabelMyRank()->getString(), "-");
    // The 44 points belong to today's own row and must not be left standing when yesterday is
    // shown.
    EXPECT_EQ(popup->getLabelMyPoint()->getString(), "[0]");
    EXPECT_NE(popup->getNodeButtonToday()->getSpriteButtonFrame()->getColor(), engine::Color3B(255, 255, 255));
    EXPECT_EQ(popup->getNodeButtonYesterday()->getSpriteButtonFrame()->getColor(), engine::Color3B(255, 255, 255));

    // A touch where a tab stands does nothing on the medal board.
    tapOn(popup->getSpriteTab(4));
    // The arena chosen before the switch is kept, which decides what the race board shows on
    // return.
    EXPECT_EQ(popup->getTapType(), 1);

    tapOn(popup->getNodeButtonRaceRank());
    EXPECT_EQ(popup->getRankType(), LayerPopUpRanking::kRankRace);
    EXPECT_EQ(popup->getSpriteResultFrame()->getFileName(), "sprite/ranking_popup.png");
    EXPECT_TRUE(popup->getSpriteTab(1)->isVisible());
    EXPECT_TRUE(popup->getLabelMyRecord()->isVisible());
    EXPECT_FALSE(popup->getNodeButtonToday()->isVisible());
    // Only arena 1 was given players here, so a full podium means that its three were put back in
    // place of yesterday's two medal winners.
    EXPECT_EQ(podium(), "xxx");
}

// Row i holds place i + 1 with a record of 20 + i seconds and 123 ms. For i = 3 that is the second
// background, a time of 23.123 and the text "4" in place of a picture.
TEST_F(RankingTest, ListRowsAlternateAndShowPlaceNameAndRecord) {
    arenaRanking(1, 5);
    popup->updateButtonAndList(1);
    ScrollListView* list = popup->getScrollListViewRace();
    ASSERT_EQ(list->getVectorListItem().size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        auto* row = static_cast<NodeListItemRanking*>(list->getListItem(i));
        EXPECT_EQ(row->getSpriteBackground()->getFileName(),
                  i % 2 == 0 ? "sprite/rank_list_1.png" : "sprite/rank_list_2.png");
        EXPECT_EQ(row->getLabelNickName()->getString(), "선수" + std::to_string(i + 1));
        char record[32];
        std::snprintf(record, sizeof record, "%d.123초", 20 + i);
        EXPECT_EQ(row->getLabelRecord()->getString(), record);
        // Places 1 to 3 are pictures, the rest numbers.
        EXPECT_EQ(dynamic_cast<engine::Sprite*>(row->getNodeRank()) != nullptr, i < 3);
        // The rank node is a Sprite or a Label depending on the place, so it may be cast to Label
        // only from the fourth row on.
        if (i >= 3) {
            EXPECT_EQ(static_cast<engine::Label*>(row->getNodeRank())->getString(), std::to_string(i + 1));
        }
    }
}

// A listener beneath the popup counts the touches that get through. The same point is tapped with
// the popup open and again once it is closed: the 1 at the end proves that the listener does hear
// that point, so the 0 before it was the popup's doing. It also shows that the tap on the close
// button did not pass through.
TEST_F(RankingTest, OnlyTheCloseButtonClosesAndTheTouchesStayInThePopUp) {
    listenUnderEverything();
    arenaRanking(1, 2);
    openAndWait();
    tap(Vec2(270, 700));
    frames(kPressFrames);
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    tapOn(popup->getNodeButtonClose());
    // The popup closes over several frames, and the state is read only after they have run.
    frames(14);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    tap(Vec2(270, 700));
    EXPECT_EQ(touchesBelow, 1);
}
