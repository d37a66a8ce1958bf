// What a frame leaves out: a picture that a later opaque, unturned one covers whole, and anything off the screen,
// seen in the calls the recording renderer gets.
#include "../EngineTest.h"

#include "engine/engine.h"
#include "engine/platform/HeadlessView.h"

#include <SDL.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// A w × h texture of one colour, named `name`.
Texture2D* solid(const std::string& name, int w, int h, uint8_t alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    // The fill writes alpha straight into the pixels without blending, so an alpha of 254 leaves
    // the whole texture just short of opaque.
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 40, 120, 200, alpha));
    return Texture2D::createWithSurface(s, name);
}

} // namespace

class Culling : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Frame and design size are both 540 × 960, so one design point is one pixel and the edges
        // in the tests fall on whole pixels.
        view = HeadlessView::create("culling", Size(540, 960));
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        scene = runScene();
    }
    // A sprite of `texture` with its lower-left corner at (x, y).
    Sprite* place(Texture2D* texture, float x, float y) {
        Sprite* sprite = Sprite::createWithTexture(texture);
        sprite->setAnchorPoint(Vec2());
        sprite->setPosition(x, y);
        scene->addChild(sprite);
        return sprite;
    }
    // Runs a new frame, then searches the recorded calls for the texture's name; two questions in
    // a row therefore look at two frames of the same scene.
    bool drawn(const std::string& name) {
        frames(1);
        const auto& calls = view->getRecordingRenderer().getCalls();
        return std::any_of(calls.begin(), calls.end(), [&](const auto& c) { return c.texture == name; });
    }
    HeadlessView* view = nullptr;
    Scene* scene = nullptr;
};

TEST_F(Culling, APictureCoveredWholeByALaterOpaqueOneIsLeftOut) {
    struct Case {
        const char* what;
        float x, y;           // the lower picture (100 × 100), under a 300 × 300 cover at (100, 100)
        uint8_t coverAlpha;   // of the cover's pixels
        uint8_t coverOpacity; // of the cover's sprite
        float coverRotation;
        bool drawn;
    };
    // The cover spans 100 to 400 both ways. Each row that expects a draw changes one value of the
    // first row: x 350 makes the lower picture reach 450, past the cover's edge, while 254 and one
    // degree are the smallest steps away from opaque and unturned.
    const Case cases[] = {
        {"inside", 150, 150, 255, 255, 0, false},
        {"on the cover's very edge (a pixel may show)", 100, 150, 255, 255, 0, true},
        {"a pixel in from the edge", 101, 101, 255, 255, 0, false},
        {"partly outside", 350, 150, 255, 255, 0, true},
        {"under a picture with transparent pixels", 150, 150, 254, 255, 0, true},
        {"under a faded cover", 150, 150, 255, 254, 0, true},
        {"under a turned cover", 150, 150, 255, 255, 1, true},
    };
    for (const Case& c : cases) {
        // The names repeat in each case, so a sprite left from the last one would answer for this
        // one.
        scene->removeAllChildren();
        place(solid("under", 100, 100, 255), c.x, c.y);
        Sprite* cover = place(solid("cover", 300, 300, c.coverAlpha), 100, 100);
        cover->setOpacity(c.coverOpacity);
        // Turning about the centre needs the middle anchor; 250 is 100 + 300 / 2, which keeps the
        // cover where it was placed.
        cover->setAnchorPoint(Vec2(0.5f, 0.5f));
        cover->setPosition(250, 250);
        cover->setRotation(c.coverRotation);
        EXPECT_EQ(drawn("under"), c.drawn) << c.what;
        // Without this, a frame that drew nothing would pass the covered cases.
        EXPECT_TRUE(drawn("cover")) << c.what;
    }
}

// Both have the same z order, so the one added later draws later, though it lies wholly inside the
// cover.
TEST_F(Culling, ACoverCountsOnlyOverWhatWasDrawnBeforeIt) {
    place(solid("cover", 540, 960, 255), 0, 0);
    place(solid("over", 100, 100, 255), 100, 100);
    EXPECT_TRUE(drawn("over"));
    EXPECT_TRUE(drawn("cover"));
}

// Here the shared edges are the screen's own, so unlike the shared edge in the table they do not
// save the lower picture.
TEST_F(Culling, ABackgroundUnderAnotherOfTheSameSizeIsLeftOut) {
    place(solid("first", 540, 960, 255), 0, 0);
    place(solid("second", 540, 960, 255), 0, 0);
    EXPECT_FALSE(drawn("first"));
    EXPECT_TRUE(drawn("second"));
}

// Alpha 128 rules out covering as the cause. The first ends at y = 0 and the second starts at x =
// 540, both just outside; the third spans -99 to 1 and shows one column.
TEST_F(Culling, NothingOffTheScreenIsDrawn) {
    place(solid("below", 100, 100, 128), 200, -100);
    place(solid("right", 100, 100, 128), 540, 300);
    place(solid("reaching in", 100, 100, 128), -99, 300);
    EXPECT_FALSE(drawn("below"));
    EXPECT_FALSE(drawn("right"));
    EXPECT_TRUE(drawn("reaching in"));
}
