// Batched drawing gives the same pixels as one geometry call per quad: the engine demo scene through its
// animation, a tap's sparkles and a scrolled (clipped) list; and the cases that must end a batch.
#include "BatchComparison.h"
#include "DrawingTest.h"

#include "engine/demo/DemoScene.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"

#include <functional>

using namespace engine;

class Batching : public DrawingTest {
protected:
    void expectSamePixels(const char* when) {
        const BothWays frame = drawBothWays(view);
        EXPECT_TRUE(samePixels(frame, 540)) << when;
        EXPECT_EQ(frame.referenceCalls, frame.quads) << when;
        lastBatchedCalls = frame.batchedCalls;
        lastQuads = frame.quads;
    }
    unsigned lastBatchedCalls = 0, lastQuads = 0;
};

TEST_F(Batching, TheDemoSceneLooksTheSameThroughItsAnimationATapAndAScroll) {
    ui::ListView* list = nullptr;
    Director::getInstance()->replaceScene(buildDemoScene(list));
    frames(2);
    for (int checkpoint = 0; checkpoint < 4; ++checkpoint) {
        frames(17);
        expectSamePixels("animating");
    }
    // Fewer calls than quads: the list's rows and labels, the panel's nine parts and the particles share textures.
    EXPECT_LT(lastBatchedCalls, lastQuads);

    HeadlessView* headless = view;
    headless->touchBegan(Vec2(450, 450));
    headless->touchEnded(Vec2(450, 450));
    frames(6);
    expectSamePixels("sparkling");

    headless->touchBegan(Vec2(200, 200));
    for (int i = 1; i <= 8; ++i) {
        headless->touchMoved(Vec2(200, 200 + 12.5f * i));
        frames(1);
    }
    headless->touchEnded(Vec2(200, 300));
    frames(3);
    expectSamePixels("scrolled");
}

TEST_F(Batching, ABatchEndsWhereTextureBlendOrClipChanges) {
    paintSolid("red.png", 32, 32, Color4B(220, 40, 40, 255));
    paintSolid("blue.png", 32, 32, Color4B(40, 40, 220, 255));
    auto sprite = [](const char* file, float x, float y) {
        Sprite* s = Sprite::create(file);
        s->setPosition(Vec2(x, y));
        return s;
    };
    struct Case {
        const char* name;
        std::function<void(Scene*)> build;
        unsigned calls;
    };
    const Case cases[] = {
        {"one texture",
         [&](Scene* s) {
             for (int i = 0; i < 5; ++i) s->addChild(sprite("red.png", 40.0f + 40 * i, 100));
         },
         1},
        {"textures taking turns",
         [&](Scene* s) {
             for (int i = 0; i < 5; ++i) s->addChild(sprite(i % 2 ? "blue.png" : "red.png", 40.0f + 20 * i, 100));
         },
         5},
        {"a solid rectangle between",
         [&](Scene* s) {
             s->addChild(sprite("red.png", 40, 100));
             s->addChild(LayerColor::create(Color4B(0, 200, 0, 128), 50, 50));
             s->addChild(sprite("red.png", 60, 100));
         },
         3},
        {"a clip between",
         [&](Scene* s) {
             s->addChild(sprite("red.png", 40, 100));
             Node* stencil = Node::create();
             stencil->setContentSize(Size(30, 30));
             stencil->setPosition(Vec2(50, 90));
             ClippingNode* clip = ClippingNode::create(stencil);
             clip->addChild(sprite("red.png", 60, 100));
             s->addChild(clip);
             s->addChild(sprite("red.png", 80, 100));
         },
         3},
        {"z-order decides, not the order of adding",
         [&](Scene* s) {
             s->addChild(sprite("red.png", 40, 100), 1);
             s->addChild(sprite("blue.png", 60, 100), 2);
             s->addChild(sprite("red.png", 80, 100), 1);
         },
         2},
    };
    for (const Case& c : cases) {
        scene->removeAllChildren();
        c.build(scene);
        frames(1);
        expectSamePixels(c.name);
        EXPECT_EQ(lastBatchedCalls, c.calls) << c.name;
    }
}

// A source rectangle past the texture's edge makes SDL refuse the call; that quad is dropped alone, the
// others of its batch still show. A hair past the edge (float rounding) is pulled back and drawn.
TEST_F(Batching, AQuadSDLWouldRefuseDoesNotTakeItsBatchWithIt) {
    paintSolid("red.png", 32, 32, Color4B(220, 40, 40, 255));
    Sprite* left = Sprite::create("red.png");
    left->setPosition(Vec2(100, 100));
    Sprite* broken = Sprite::create("red.png");
    broken->setTextureRect(Rect(16, 0, 32, 32)); // half of it outside the picture
    broken->setPosition(Vec2(200, 100));
    Sprite* hair = Sprite::create("red.png");
    hair->setTextureRect(Rect(0, 0, 32.0001f, 32));
    hair->setPosition(Vec2(300, 100));
    Sprite* right = Sprite::create("red.png");
    right->setPosition(Vec2(400, 100));
    for (Sprite* s : {left, broken, hair, right}) scene->addChild(s);
    draw();
    EXPECT_TRUE(near(at(100, 100), Color4B(220, 40, 40, 255)));
    EXPECT_TRUE(near(at(200, 100), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(at(300, 100), Color4B(220, 40, 40, 255)));
    EXPECT_TRUE(near(at(400, 100), Color4B(220, 40, 40, 255)));
    EXPECT_EQ(view->getSdlRenderer()->getQuadsDrawn(), 3u);
    EXPECT_EQ(view->getSdlRenderer()->getGeometryCalls(), 1u);
}

// A node that draws with a texture of its own and lets it go at once: the upload is destroyed while its quad
// still waits in the batch, so the batch must reach SDL first.
class DrawOnceAndDrop : public Node {
public:
    static DrawOnceAndDrop* create(Texture2D* texture) {
        auto* node = new DrawOnceAndDrop(texture);
        node->autorelease();
        return node;
    }
    void draw(Renderer& renderer, const DrawState& state) override {
        if (!_texture) return;
        const Size size = _texture->getContentSize();
        renderer.drawTexture(state.toWorld, size, _texture, Rect(Vec2(), size), Color4B::WHITE, false, false);
        _texture->release();
        _texture = nullptr;
    }

private:
    explicit DrawOnceAndDrop(Texture2D* texture) : _texture(texture) { _texture->retain(); }
    Texture2D* _texture;
};

TEST_F(Batching, ATextureGoneWhileItsQuadsWaitIsDrawnFirst) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 30, 200, 30, 255));
    Texture2D* texture = Texture2D::createWithSurface(surface, "own");
    DrawOnceAndDrop* node = DrawOnceAndDrop::create(texture);
    node->setPosition(Vec2(100, 100));
    scene->addChild(node);
    frames(1); // the pool lets go of the texture; only the node holds it now
    EXPECT_TRUE(near(at(110, 110), Color4B(30, 200, 30, 255)));
}
