// The texture cache keeps what screens hold, and releases what none has used for a while or what is over its
// budget, unused longest first.
#include "../DrawingTest.h"

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

class TextureCacheTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        cache = TextureCache::getInstance();
        cache->removeAllTextures();
        cache->setBudget(TextureCache::DEFAULT_BUDGET);
        cache->setIdleLimit(1.0f);
        for (const char* name : {"a.png", "b.png", "c.png"}) paintSolid(name, 32, 32, Color4B(9, 9, 9, 255));
    }
    void TearDown() override {
        cache->setBudget(TextureCache::DEFAULT_BUDGET);
        cache->setIdleLimit(TextureCache::DEFAULT_IDLE_LIMIT);
        DrawingTest::TearDown();
    }
    bool cached(const char* name) const { return cache->getTextureForKey(name) != nullptr; }
    // A screen showing the picture until the sprite is removed.
    Sprite* show(const char* name) {
        auto* sprite = Sprite::create(name);
        scene->addChild(sprite);
        return sprite;
    }
    static constexpr size_t kPicture = 32 * 32 * 4;
    TextureCache* cache = nullptr;
};

TEST_F(TextureCacheTest, APictureNoScreenUsesIsReleasedAfterTheIdleLimitAndOneInUseNever) {
    Sprite* a = show("a.png");
    show("b.png");
    frames(30);
    a->removeFromParent();
    frames(59); // a's last use was the frame before it went: 59 frames unused is under a second
    EXPECT_TRUE(cached("a.png"));
    frames(1);
    EXPECT_FALSE(cached("a.png"));
    frames(600);
    EXPECT_TRUE(cached("b.png"));
    EXPECT_EQ(cache->getBytes(), kPicture);
}

TEST_F(TextureCacheTest, UsingAPictureAgainStartsItsIdleTimeAnew) {
    cache->addImage("a.png");
    frames(50);
    cache->addImage("a.png"); // a screen coming back asks for it
    frames(50);
    EXPECT_TRUE(cached("a.png"));
    frames(10);
    EXPECT_FALSE(cached("a.png"));
}

TEST_F(TextureCacheTest, OverTheBudgetTheLongestUnusedGoFirstAndWhatIsShownStays) {
    cache->setIdleLimit(1000);
    cache->setBudget(2 * kPicture);
    Sprite* a = show("a.png");
    Sprite* b = show("b.png");
    Sprite* c = show("c.png");
    frames(1);
    EXPECT_EQ(cache->getBytes(), 3 * kPicture) << "over the budget, but every picture is shown";
    a->removeFromParent();
    frames(10);
    b->removeFromParent();
    frames(1);
    // Two unused, one over: a, unused longer, goes.
    EXPECT_FALSE(cached("a.png"));
    EXPECT_TRUE(cached("b.png"));
    EXPECT_TRUE(cached("c.png"));
    cache->setBudget(kPicture);
    frames(1);
    EXPECT_FALSE(cached("b.png"));
    EXPECT_TRUE(cached("c.png"));
    cache->setBudget(0);
    frames(1);
    EXPECT_TRUE(cached("c.png")) << "released while a sprite shows it";
    EXPECT_EQ(c->getTexture(), cache->getTextureForKey("c.png"));
}

// A picture from a file is in memory once: the renderer's upload holds it, and the texture's own pixels go once
// it is drawn. A renderer that lost its uploads (a phone's GL context after a pause) draws it again from the
// file. A label's picture has no file to come from and keeps its pixels.
TEST_F(TextureCacheTest, APictureFromAFileIsHeldOnceAndDecodedAgainWhenTheRendererLostIt) {
    paintSolid("red.png", 32, 32, Color4B(220, 40, 40, 255));
    Sprite* sprite = show("red.png");
    sprite->setPosition(Vec2(100, 100));
    auto* label = Label::createWithTTF("달리기", "font/BM-HANNA.ttf", 30);
    label->setPosition(Vec2(300, 300));
    scene->addChild(label);
    Texture2D* texture = cache->getTextureForKey("red.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasPixels()) << "not drawn yet";
    draw();
    EXPECT_FALSE(texture->hasPixels());
    ASSERT_NE(label->getTexture(), nullptr);
    EXPECT_TRUE(label->getTexture()->hasPixels());
    EXPECT_EQ(at(100, 100), Color4B(220, 40, 40, 255));
    const Rect box = label->getBoundingBox();

    view->getSdlRenderer()->forgetUploads();
    LayerColor* cover = LayerColor::create(Color4B(0, 0, 0, 255));
    scene->addChild(cover, -1);
    draw();
    EXPECT_EQ(at(100, 100), Color4B(220, 40, 40, 255)) << "drawn again from the file";
    EXPECT_FALSE(texture->hasPixels());
    int lit = 0;
    for (float x = box.getMinX(); x < box.getMaxX(); x += 1)
        for (float y = box.getMinY(); y < box.getMaxY(); y += 1)
            if (at(x, y) != Color4B(0, 0, 0, 255)) ++lit;
    EXPECT_GT(lit, 50) << "the label drawn again from its own pixels";
}

} // namespace
