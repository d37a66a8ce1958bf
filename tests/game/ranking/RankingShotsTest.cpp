// Pictures for review, drawn offscreen into shots/ranking: the race board with a full podium and a long
// list, an arena with two players, arena 6 empty, and the medal board's two days.
#include "RankingTest.h"

#include "rewards/NodeListItemMedalRanking.h"
#include "rewards/NodeListItemRanking.h"
#include "ui/ShotChecks.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>

using namespace engine;

namespace {

class RankingShots : public RankingTest {
protected:
    void SetUp() override {
        RankingTest::SetUp();
        view = OffscreenView::create("ranking", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_RANKING_SHOTS_DIR);
    }
    void TearDown() override {
        RankingTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture(std::string(RUNNER_RANKING_SHOTS_DIR) + "/" + name + ".png",
                             [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
};

} // namespace

TEST_F(RankingShots, BothBoards) {
    arenaRanking(1, 12);
    // Looks of the first three, and a long nickname.
    auto& first = (*user()->getMapListMemberRank())[1];
    first.at(0)->setHairID(7);
    first.at(0)->setFaceID(30);
    first.at(0)->setHeadID(18);
    first.at(1)->setNickName("아주아주긴닉네임입니다");
    first.at(2)->setShirtsID(-5);
    myRank(1, 4, 23'123);
    arenaRanking(2, 2);
    myRank(2, 1, 20'123);
    medalRanking(true, 8);
    medalRanking(false, 3);
    user()->getMyMedalRank()->setRank(7);
    user()->getMyMedalRank()->setGoldMedalCount(2);
    user()->getMyMedalRank()->setMedalPoint(31);
    user()->getPreMyMedalRank()->setRank(-1);

    // The chosen arena's tab lit and no other; the rows the list shows in their frames, or the words for none.
    auto board = [&](int arena, size_t rows) {
        SCOPED_TRACE(testing::Message() << "arena " << arena);
        for (int tab = 1; tab <= 6; ++tab) {
            const float shown = shots::shownShare(view, popup->getSpriteTab(tab));
            if (tab == arena) {
                EXPECT_GT(shown, 0.6f) << tab;
            } else {
                EXPECT_LT(shown, 0.4f) << tab;
            }
        }
        const auto& items = popup->getScrollListViewRace()->getVectorListItem();
        EXPECT_EQ(items.size(), rows);
        for (size_t i = 0; i < items.size() && i < 3; ++i)
            EXPECT_GT(shots::shownShare(view, static_cast<NodeListItemRanking*>(items.at(i))->getSpriteBackground()),
                      0.5f)
                << i;
        EXPECT_EQ(popup->getLabelEmptyList()->isVisible(), rows == 0);
    };
    openAndWait();
    EXPECT_TRUE(shot("ranking-race"));
    board(1, 12);
    tapOn(popup->getSpriteTab(2));
    EXPECT_TRUE(shot("ranking-race-two"));
    board(2, 2);
    tapOn(popup->getSpriteTab(6));
    EXPECT_TRUE(shot("ranking-race-empty"));
    board(6, 0);
    tapOn(popup->getNodeButtonMedalRank());
    EXPECT_TRUE(shot("ranking-medal-today"));
    // The medal board: its own frame picture, no arena tabs, its rows.
    EXPECT_EQ(popup->getSpriteResultFrame()->getFileName().find("ranking_popup_2.png") != std::string::npos, true);
    EXPECT_GT(shots::shownShare(view, popup->getSpriteResultFrame()), 0.3f);
    for (int tab = 1; tab <= 6; ++tab) EXPECT_LT(shots::shownShare(view, popup->getSpriteTab(tab)), 0.4f) << tab;
    const auto& medals = popup->getScrollListViewMedal()->getVectorListItem();
    ASSERT_EQ(medals.size(), 8u);
    EXPECT_GT(shots::shownShare(view, static_cast<NodeListItemMedalRanking*>(medals.at(0))->getSpriteBackground()),
              0.5f);
    tapOn(popup->getNodeButtonYesterday());
    EXPECT_TRUE(shot("ranking-medal-yesterday"));
    EXPECT_EQ(popup->getScrollListViewMedal()->getVectorListItem().size(), 3u);
}
