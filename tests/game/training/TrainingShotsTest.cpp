// Pictures for review: the training tab idle, running (mid-tap, with a ticket price), done, and the chooser
// over it with the cursor dragged, drawn offscreen into /tmp/training-*.png.
#include "TrainingTest.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"
#include "ui/LayerPopUpCommon.h"

using namespace engine;

namespace {

class TrainingShots : public TrainingTest {
protected:
    void SetUp() override {
        TrainingTest::SetUp();
        view = OffscreenView::create("training", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
    }
    void TearDown() override {
        TrainingTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    // The capture is only requested here and is answered while the next frame is drawn, so that
    // frame has to run before `saved` is read. If the frame brings no report, the shot counts as
    // failed.
    bool shot(const std::string& name) {
        bool saved = false;
        view->requestCapture("/tmp/training-" + name + ".png", [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
};

} // namespace

TEST_F(TrainingShots, EachStateAndTheChooser) {
    member()->setTrainingTouchSeconds(1.5f);
    NodeTraining* page = open();
    frames(30);
    EXPECT_TRUE(shot("idle"));

    touch(Director::getInstance()->getRunningScene()->convertToWorldSpace(Vec2(270, 60)) * 0 +
          Vec2(270, 156)); // the start button
    frames(20);
    LayerPopUpTraining* chooser = menu->getLayerPopUpTraining();
    ASSERT_EQ(chooser->getState(), LayerPopUpBase::kStateOpen);
    const Vec2 grab = worldOf(chooser->getSpriteCursor());
    // The touch stays down while the picture is taken: x 330 lies in the third stop's band, so the
    // chooser is caught in mid-drag, and the release comes after the shot.
    Director::getInstance()->handleTouch(EventTouch::Code::BEGAN, grab);
    Director::getInstance()->handleTouch(EventTouch::Code::MOVED, Vec2(330, grab.y));
    frames(2);
    EXPECT_TRUE(shot("chooser"));
    Director::getInstance()->handleTouch(EventTouch::Code::ENDED, Vec2(330, grab.y));
    chooser->closePopUp();
    frames(20);

    member()->setTrainingTicketTime(3);
    // The page was opened with no tickets, so it is set up again to take in the new count.
    page->initTraning();
    // 754'000 ms are 12 min 34 s, so 2:12:34 remain. At ten minutes a unit that makes 14 units,
    // more than the 3 tickets, so the price is capped at 3.
    running(3 * kHour, 2 * kHour + 754'000);
    frames(2);
    for (int i = 0; i < 3; ++i) {
        touch(Vec2(200 + 40 * i, 620));
        frames(6);
    }
    EXPECT_TRUE(shot("running"));

    running(kHour, -1000);
    frames(30);
    EXPECT_TRUE(shot("done"));
}
