// Pictures for review, drawn offscreen into shots/ranking: the race board with a full podium and a long
// list, an arena with two players, arena 6 empty, and the medal board's two days.
#include "RankingTest.h"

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

    openAndWait();
    EXPECT_TRUE(shot("ranking-race"));
    tapOn(popup->getSpriteTab(2));
    EXPECT_TRUE(shot("ranking-race-two"));
    tapOn(popup->getSpriteTab(6));
    EXPECT_TRUE(shot("ranking-race-empty"));
    tapOn(popup->getNodeButtonMedalRank());
    EXPECT_TRUE(shot("ranking-medal-today"));
    tapOn(popup->getNodeButtonYesterday());
    EXPECT_TRUE(shot("ranking-medal-yesterday"));
}
