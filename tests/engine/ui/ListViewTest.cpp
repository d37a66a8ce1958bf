/*
 * Checks how a scrolling list lays out, moves and clips its items, and which touches and wheel
 * notches it answers. Each test starts from the same list of ten items: input goes in, frames run
 * so that throws, bounces and glides can play out, and the container's y offset is read back. That
 * offset grows from -600 towards 0 as the content moves up, so going down the list means a larger
 * offset. Two small subclasses serve single tests, one declining items and one counting claimed
 * touches.
 */
#include "UiTest.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Refuses every item added the list's own ways, as a wrapper that adds items only through its own call does.
class RefusingList : public ListView {
public:
    ENGINE_CREATE_FUNC(RefusingList)
    void setItemModel(Widget*) override {}
    void pushBackDefaultItem() override {}
    void insertDefaultItem(int) override {}
    void pushBackCustomItem(Widget*) override {}
    void insertCustomItem(Widget*, int) override {}
};

// Counts the touches it claims.
class CountingWidget : public Widget {
public:
    ENGINE_CREATE_FUNC(CountingWidget)
    bool onTouchBegan(Touch* touch, Event* event) override {
        // The base class decides first, so only touches the widget really accepts are counted, and
        // its answer goes back unchanged.
        bool claimed = Widget::onTouchBegan(touch, event);
        if (claimed) ++claims;
        return claimed;
    }
    int claims = 0;
};

} // namespace

// A 300 × 400 list at (20, 100) holding ten items 100 high: the container is 1000 high and rests between
// y = -600 (top shown) and 0 (bottom shown).
class ListViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        list = ListView::create();
        list->setContentSize(Size(300, 400));
        list->setPosition(20, 100);
        scene->addChild(list);
        for (int i = 0; i < 10; ++i) list->pushBackCustomItem(box(300, 100));
    }
    float offset() const { return list->getInnerContainerPosition().y; }

    // View height less container height, 400 - 1000. It holds only while the ten items of SetUp
    // are in place, so a test that changes the items has to work out its own offsets.
    static constexpr float kTop = -600;
    ListView* list = nullptr;
};

TEST_F(ListViewTest, StartsAtTheTopAndADragMovesTheContentByTheDragDistance) {
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 1000);
    EXPECT_FLOAT_EQ(offset(), kTop);
    // The container's top is at 100 - 600 + 1000 = 500, level with the view's top edge.
    EXPECT_FLOAT_EQ(worldTop(list->getItem(0)), 500);

    drag(Vec2(100, 200), Vec2(100, 350), 10, 10); // slow, and still before letting go: no throw
    // Long enough for a throw to show itself, so an offset of exactly the drag distance proves
    // there was none.
    frames(60);
    EXPECT_FLOAT_EQ(offset(), kTop + 150);
    EXPECT_FLOAT_EQ(worldTop(list->getItem(0)), 650);
    EXPECT_FALSE(list->isAutoScrolling());
}

TEST_F(ListViewTest, MovesAreMeasuredFromThePreviousPointTheViewWasGiven) {
    // A wrapper may keep moves from the view (here the one to y 216); the next move it passes on still moves
    // the content the whole way from the press.
    Touch* finger = Touch::create(0, list->convertToWorldSpace(Vec2(100, 200)));
    // The handlers are called directly, so the test itself chooses which moves the list gets to
    // see.
    ASSERT_TRUE(list->onTouchBegan(finger, nullptr));
    // This changes the touch without telling the list. The next onTouchMoved must measure from y
    // 200 and give 40, while the touch's own last step is only 240 - 216 = 24.
    finger->moveTo(list->convertToWorldSpace(Vec2(100, 216)));
    finger->moveTo(list->convertToWorldSpace(Vec2(100, 240)));
    list->onTouchMoved(finger, nullptr);
    EXPECT_FLOAT_EQ(offset(), kTop + 40);
    // The last point the list was given is now 240, so this adds 10 and not another 50 from the
    // press.
    finger->moveTo(list->convertToWorldSpace(Vec2(100, 250)));
    list->onTouchMoved(finger, nullptr);
    EXPECT_FLOAT_EQ(offset(), kTop + 50);
    list->onTouchEnded(finger, nullptr);
}

TEST_F(ListViewTest, AThrowKeepsScrollingAfterReleaseThenStops) {
    drag(Vec2(100, 150), Vec2(100, 270), 4, 0); // 30 points a frame
    float released = offset();
    EXPECT_FLOAT_EQ(released, kTop + 120);
    frames(1);
    float afterOneFrame = offset();
    EXPECT_GT(afterOneFrame, released);
    frames(5);
    EXPECT_GT(offset(), afterOneFrame);
    frames(600);
    float rest = offset();
    EXPECT_FALSE(list->isAutoScrolling());
    // The release at -480 leaves 480 points to the bottom, so a throw of more than 200 has room,
    // and the end of the range still caps it at 0.
    EXPECT_GT(rest, released + 200); // about speed × 0.35 s
    EXPECT_LE(rest, 0);
    frames(10);
    EXPECT_FLOAT_EQ(offset(), rest);
}

TEST_F(ListViewTest, PastTheTopWithBounceOnlyAndAlwaysBackAtTheTop) {
    struct Case {
        bool bounce;
        int steps, hold; // a slow pull, or a throw towards the top
    };
    // Both gestures cover the same 120 points. Ten moves of 12 and five still frames make the
    // pull; three moves of 40 and no pause make the throw.
    for (auto c : {Case{true, 10, 5}, Case{false, 10, 5}, Case{true, 3, 0}, Case{false, 3, 0}}) {
        SCOPED_TRACE(testing::Message() << "bounce " << c.bounce << " steps " << c.steps);
        list->jumpToTop();
        list->setBounceEnabled(c.bounce);
        // The smallest offset seen, sampled each frame during the gesture and after it, because an
        // overshoot can come and go before the final checks.
        float lowest = offset();
        press(Vec2(100, 400));
        frames(1);
        for (int i = 1; i <= c.steps; ++i) {
            moveTo(Vec2(100, 400 - 120.0f * i / c.steps));
            frames(1);
            lowest = std::min(lowest, offset());
        }
        frames(c.hold);
        if (c.bounce) {
            // Content that followed the finger fully would be at -720; with resistance it lies
            // strictly between that and -600.
            EXPECT_LT(offset(), kTop);
            EXPECT_GT(offset(), kTop - 120); // resisted
        }
        release(Vec2(100, 280));
        for (int i = 0; i < 120; ++i) {
            frames(1);
            lowest = std::min(lowest, offset());
        }
        if (c.bounce)
            EXPECT_LT(lowest, kTop);
        else
            EXPECT_FLOAT_EQ(lowest, kTop);
        EXPECT_FLOAT_EQ(offset(), kTop);
        EXPECT_FALSE(list->isAutoScrolling());
    }
}

TEST_F(ListViewTest, ItemsAreLaidOutFromTheTopWithTheMarginBetween) {
    // No gap, a gap and an overlap. With 12 the tops are 500, 500 - 50 - 12 = 438 and 500 - 130 -
    // 24 = 346; with -20 they are 500, 470 and 410, each item covering the last 20 points of the
    // one before.
    for (float margin : {0.0f, 12.0f, -20.0f}) {
        SCOPED_TRACE(margin);
        list->removeAllItems();
        list->setItemsMargin(margin);
        Widget* a = box(300, 50);
        Widget* b = box(200, 80);
        b->setAnchorPoint(Vec2::ANCHOR_MIDDLE); // placement does not depend on the anchor
        Widget* c = box(300, 30);
        list->pushBackCustomItem(a);
        list->pushBackCustomItem(c);
        // Goes between the two already there, so the order is a, b, c although c was added before
        // b.
        list->insertCustomItem(b, 1);
        ASSERT_EQ(list->getIndex(b), 1);
        // Shorter than the view: the container is the view's size and the items start at its top.
        EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 400);
        EXPECT_FLOAT_EQ(worldTop(a), 500);
        EXPECT_FLOAT_EQ(worldTop(b), 500 - 50 - margin);
        EXPECT_FLOAT_EQ(worldTop(c), 500 - 130 - 2 * margin);
        // 20 for the list's own x plus (300 - 200) / 2.
        EXPECT_FLOAT_EQ(worldLeft(b), 70); // centred across
        // Growing an item moves those after it once the list lays out again.
        a->setContentSize(Size(300, 90));
        list->doLayout();
        EXPECT_FLOAT_EQ(worldTop(b), 500 - 90 - margin);
    }
}

TEST_F(ListViewTest, TheContainerFollowsTheItemsAndRemovalKeepsTheOrder) {
    // Both are fetched before the removal, which shifts the indexes after it.
    Widget* second = list->getItem(1);
    Widget* third = list->getItem(2);
    list->removeItem(1);
    EXPECT_EQ(list->getItems().size(), 9u);
    EXPECT_EQ(list->getIndex(second), -1);
    EXPECT_EQ(list->getItem(1), third);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 900);
    // The top now rests at 400 - 900 = -500, which puts this item's top at 100 - 500 + 900 - 100 =
    // 400.
    EXPECT_FLOAT_EQ(worldTop(third), 400); // still the top shown, the third item now right below the first
    // Nine items leave 0 to 8 as valid indexes; one step outside at either end gives null.
    EXPECT_EQ(list->getItem(9), nullptr);
    EXPECT_EQ(list->getItem(-1), nullptr);

    list->jumpToBottom();
    EXPECT_FLOAT_EQ(offset(), 0);
    list->removeLastItem();
    EXPECT_EQ(list->getItems().size(), 8u);
    EXPECT_FLOAT_EQ(offset(), 0); // the bottom stays in the range

    list->removeAllItems();
    EXPECT_TRUE(list->getItems().empty());
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 0u);
    // An empty container falls back to the view's height, which leaves 0 as its single resting
    // offset.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 400);
    EXPECT_FLOAT_EQ(offset(), 0);
}

TEST_F(ListViewTest, DefaultItemsAreCopiesOfTheModel) {
    list->removeAllItems();
    Widget* model = box(300, 60);
    // The child shows whether a copy takes along what is below the model.
    model->addChild(box(10, 10));
    list->setItemModel(model);
    list->pushBackDefaultItem();
    list->insertDefaultItem(0);
    ASSERT_EQ(list->getItems().size(), 2u);
    for (Widget* item : list->getItems()) {
        EXPECT_NE(item, model);
        EXPECT_EQ(item->getContentSize(), Size(300, 60));
        EXPECT_EQ(item->getChildrenCount(), 1u);
    }
    EXPECT_EQ(model->getParent(), nullptr);
}

TEST_F(ListViewTest, ASubclassThatRefusesItemsGetsNone) {
    RefusingList* refusing = RefusingList::create();
    refusing->setContentSize(Size(300, 400));
    scene->addChild(refusing);
    // Calling through the base type makes sure the overrides are reached by code that knows the
    // widget only as a ListView.
    ListView* asList = refusing;
    asList->setItemModel(box(300, 60));
    asList->pushBackDefaultItem();
    asList->insertDefaultItem(0);
    asList->pushBackCustomItem(box(300, 60));
    asList->insertCustomItem(box(300, 60), 0);
    EXPECT_TRUE(refusing->getItems().empty());
    EXPECT_EQ(refusing->getInnerContainer()->getChildrenCount(), 0u);
}

TEST_F(ListViewTest, ADisabledViewOrOneUnderADisabledWidgetIgnoresTouches) {
    auto* holder = Widget::create();
    // The extra reference keeps the list alive between its two parents; it is given back once the
    // list hangs under the holder.
    list->retain();
    list->removeFromParent();
    holder->addChild(list);
    list->release();
    scene->addChild(holder);
    for (bool disableHolder : {false, true}) {
        SCOPED_TRACE(disableHolder);
        (disableHolder ? holder : static_cast<Widget*>(list))->setEnabled(false);
        drag(Vec2(100, 200), Vec2(100, 350), 5, 5);
        frames(30);
        EXPECT_FLOAT_EQ(offset(), kTop);
        EXPECT_FALSE(list->isDragging());
        (disableHolder ? holder : static_cast<Widget*>(list))->setEnabled(true);
    }
    // With both enabled again the same drag scrolls, so the refusals above came from the disabled
    // state and not from the change of parent.
    drag(Vec2(100, 200), Vec2(100, 350), 5, 5);
    EXPECT_FLOAT_EQ(offset(), kTop + 150);
}

TEST_F(ListViewTest, ContentIsDrawnAndTouchedOnlyInsideTheView) {
    list->removeAllItems();
    auto* item = CountingWidget::create();
    item->setContentSize(Size(300, 300));
    item->setTouchEnabled(true);
    item->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 300, 300));
    list->pushBackCustomItem(item);
    list->pushBackCustomItem(box(300, 300));
    list->jumpToBottom(); // the item now spans y 400–700 in the world, the view 100–500

    frames(1);
    const auto& calls = view->getRecordingRenderer().getCalls();
    auto kind = [&](size_t i) { return calls[i].kind; };
    using Kind = RecordingRenderer::Call::Kind;
    // calls.size() stands for not found. The loop keeps the first push but the last pop and the
    // last rectangle, so the comparisons below say that the final rectangle comes after clipping
    // starts and before it ends.
    size_t push = calls.size(), pop = calls.size(), rect = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (kind(i) == Kind::PUSH_CLIP && push == calls.size()) push = i;
        if (kind(i) == Kind::POP_CLIP) pop = i;
        if (kind(i) == Kind::RECT) rect = i;
    }
    ASSERT_LT(push, calls.size());
    EXPECT_EQ(calls[push].bounds, Rect(20, 100, 300, 400));
    EXPECT_LT(push, rect);
    EXPECT_LT(rect, pop);
    EXPECT_LT(pop, calls.size());

    // The item claims a touch on its part inside the view, not on its part cut away above it.
    press(Vec2(100, 600));
    release(Vec2(100, 600));
    // y 600 lies within the item's 400 to 700 but above the view's top edge at 500.
    EXPECT_EQ(item->claims, 0);
    press(Vec2(100, 450));
    release(Vec2(100, 450));
    EXPECT_EQ(item->claims, 1);
}

TEST_F(ListViewTest, TheWheelScrollsAStepANotchWithinTheEnds) {
    struct Case {
        const char* what;
        std::vector<float> notches; // one wheel event a frame
        Vec2 at;
        float expected;
    };
    // The rows need 4 * step to fit in the 600 points of travel and 30 * step to cover them all,
    // so they hold for a step from 20 to 150.
    const float step = ScrollView::kWheelStep;
    const Case cases[] = {
        {"one notch down", {-1}, Vec2(100, 300), kTop + step},
        {"notches during the glide add up", {-1, -1, -2}, Vec2(100, 300), kTop + 4 * step},
        {"down then up", {-2, 1}, Vec2(100, 300), kTop + step},
        {"up at the top stays", {1}, Vec2(100, 300), kTop},
        {"far down stops at the bottom", {-30}, Vec2(100, 300), 0},
        {"beside the list", {-1}, Vec2(400, 300), kTop},
        {"above the list", {-1}, Vec2(100, 520), kTop},
    };
    for (const Case& c : cases) {
        // Gives the case a new list resting at the top, so its expected offset counts from kTop
        // and not from where the last case ended.
        SetUp();
        for (float n : c.notches) {
            wheel(c.at, n);
            // With a single frame between notches the next one arrives during the glide, and must
            // add to where the glide is going, not to the point it has reached.
            frames(1);
        }
        frames(30);
        EXPECT_FLOAT_EQ(offset(), c.expected) << c.what;
        EXPECT_FALSE(list->isAutoScrolling()) << c.what;
    }
}

TEST_F(ListViewTest, ALayerThatSwallowsTouchesKeepsTheWheelFromTheListBelow) {
    for (bool swallows : {true, false}) {
        SetUp();
        // A full-screen layer over the list, as a popup is.
        auto* cover = Node::create();
        cover->setContentSize(Size(540, 960));
        scene->addChild(cover, 10);
        auto* listener = EventListenerTouchOneByOne::create();
        // Claiming the touch is not enough to stop the wheel: the listener claims in both rounds,
        // and only the swallowing one keeps the notch.
        listener->setSwallowTouches(swallows);
        listener->onTouchBegan = [](Touch*, Event*) { return true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, cover);
        wheel(Vec2(100, 300), -1);
        frames(30);
        EXPECT_FLOAT_EQ(offset(), swallows ? kTop : kTop + ScrollView::kWheelStep) << swallows;
        // Hidden, it keeps nothing.
        cover->setVisible(false);
        wheel(Vec2(100, 300), -1);
        frames(30);
        // Under the swallowing cover only the second notch counted, under the other both did,
        // hence one step or two.
        EXPECT_FLOAT_EQ(offset(), kTop + (swallows ? 1 : 2) * ScrollView::kWheelStep) << swallows;
    }
}

TEST_F(ListViewTest, AHeldListOrADisabledOneIgnoresTheWheel) {
    press(Vec2(100, 300));
    wheel(Vec2(100, 300), -1);
    frames(30);
    EXPECT_FLOAT_EQ(offset(), kTop);
    release(Vec2(100, 300));
    // The finger is up by now, so the disabled state alone is left to stop this second notch.
    list->setEnabled(false);
    wheel(Vec2(100, 300), -1);
    frames(30);
    EXPECT_FLOAT_EQ(offset(), kTop);
}
