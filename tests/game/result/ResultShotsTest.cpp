// For review: the result of a full race and the roulette, each over the race background, drawn offscreen and
// saved under the build tree.
#include "result/ResultTest.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>

using namespace engine;

namespace {

class ResultShots : public ResultTest {
protected:
    void SetUp() override {
        ResultTest::SetUp();
        view = OffscreenView::create("result", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_RESULT_SHOTS_DIR);
        Sprite* track = Sprite::create("sprite/game_bg_2.jpg");
        track->setPosition(270, 480);
        scene->addChild(track);
        ::srand48(3);
    }
    void TearDown() override {
        ResultTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    // Draws one more frame and saves it.
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture(std::string(RUNNER_RESULT_SHOTS_DIR) + "/" + name, [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
};

// Eight runners with long nicknames and the widest rewards; the player is the one who did not finish.
TEST_F(ResultShots, AFullRaceAndTheRoulette) {
    seatRoom({{1, "번개같은질주왕", 1, 59999, 123456, 12345},
              {2, "바람의아들딸", 2, 60123, 99999, 0},
              {3, "느긋한거북이", 3, 61500, 8000, 800},
              {4, "달려라하니", 4, 62000, 5000, 0},
              {5, "runner_kim", 5, 63999, 3000, 300},
              {6, "WWWWWWWW", 6, 64000, 1000, 0},
              {7, "마라토너", 7, 65432, 500, 0},
              {kOwnUID, "완주는내일", 8, 0, 0, 0}});
    openResult();
    frames(90); // fireworks up
    ASSERT_TRUE(shot("result.png"));

    roulette->openPopUp(LayerPopUpRoulette::kTypeFinishFail);
    frames(kOpeningFrames);
    ASSERT_TRUE(shot("roulette.png"));
}

} // namespace
