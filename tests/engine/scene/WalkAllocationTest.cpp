// The drawing walk of a busy scene (moving and turning sprites, a nine-slice panel, labels, a clipped list,
// particles, solid rectangles) allocates nothing once the first frames have sized the renderer's buffers.
#include "DrawingTest.h"

#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/ListView.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Every plain new and delete of the program: new counts while counting is on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_counting.load(std::memory_order_relaxed)) g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop

using namespace engine;

TEST_F(DrawingTest, DrawingAFrameAllocatesNothing) {
    paintSolid("dot.png", 16, 16, Color4B(200, 60, 60, 255));
    for (int i = 0; i < 40; ++i) {
        Sprite* sprite = Sprite::create("dot.png");
        sprite->setPosition(Vec2(20.0f + 12 * i, 100.0f + 7 * (i % 9)));
        sprite->runAction(RepeatForever::create(
            Spawn::create(RotateBy::create(1, 90),
                          Sequence::create(MoveBy::create(0.5f, Vec2(10, 4)), MoveBy::create(0.5f, Vec2(-10, -4))))));
        scene->addChild(sprite, i % 3);
    }
    Scale9Sprite* panel = Scale9Sprite::create("common/pop_up_0.png", Rect(25, 25, 10, 10));
    panel->setPreferredSize(Size(300, 200));
    panel->setPosition(Vec2(270, 600));
    scene->addChild(panel);
    Label* caption = Label::createWithTTF("달리기 한판!", "font/BM-HANNA.ttf", 30);
    caption->enableOutline(Color4B(0, 0, 0, 255), 2);
    caption->setPosition(Vec2(150, 100));
    panel->addChild(caption);
    ui::ListView* list = ui::ListView::create();
    list->setContentSize(Size(200, 150));
    list->setPosition(Vec2(300, 300));
    for (int i = 0; i < 8; ++i) {
        LayerColor* row = LayerColor::create(Color4B(40, 90, 170, 220), 200, 40);
        ui::Widget* item = ui::Widget::create();
        item->setContentSize(Size(200, 40));
        item->addChild(row);
        list->pushBackCustomItem(item);
    }
    scene->addChild(list);
    if (ParticleSystem* drift = ParticleSystem::create("particle/particle_texture.plist")) scene->addChild(drift);
    frames(90); // particles up to their full number, every buffer at its size

    Renderer* renderer = view->getRenderer();
    long allocations = 0;
    for (int frame = 0; frame < 10; ++frame) {
        frames(1);
        g_allocations = 0;
        g_counting = true;
        Director::getInstance()->drawScene(*renderer);
        g_counting = false;
        allocations += g_allocations;
    }
    EXPECT_EQ(allocations, 0);
}
