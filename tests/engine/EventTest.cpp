/*
 * Sends touches and keys through the director and checks which listeners hear them and in what
 * order. The fixture's listen() ties a logging listener to a node, touch() sends one whole touch,
 * and the tests compare the log. Listeners on nodes are asked from the front of the drawing order
 * to the back; a claim earns the rest of the touch, and a claim that swallows ends the asking. The
 * last test asks the dispatcher directly whether a node is covered, without sending any touch.
 */
#include "EngineTest.h"

using namespace engine;

class EventTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = runScene();
    }

    // A node covering the screen with a listener that logs and claims as told.
    EventListenerTouchOneByOne* listen(Node* parent, const std::string& name, int z, bool claim, bool swallow) {
        Node* node = Node::create();
        node->setContentSize(Size(540, 960));
        node->setName(name);
        parent->addChild(node, z);
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // Claims or declines without looking at the touch's position, so order, claim and
        // swallowing alone decide what is logged. Name and claim are captured by value because the
        // callback outlives this call.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ".began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        // Tying the listener to the node gives it the node's place in the drawing order, and its
        // end when the node goes.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    void touch() {
        auto* d = Director::getInstance();
        d->handleTouch(EventTouch::Code::BEGAN, Vec2(10, 10));
        d->handleTouch(EventTouch::Code::MOVED, Vec2(12, 10));
        d->handleTouch(EventTouch::Code::ENDED, Vec2(12, 10));
    }

    Scene* scene = nullptr;
    std::vector<std::string> log;
};

TEST_F(EventTest, FrontListenerFirstAndSwallowingKeepsTheTouchFromThoseBelow) {
    listen(scene, "back", 0, true, false);
    listen(scene, "popup", 2, true, true);
    touch();
    // The back listener would have claimed, but it is not even asked.
    EXPECT_EQ(log, (std::vector<std::string>{"popup.began", "popup.moved", "popup.ended"}));
}

TEST_F(EventTest, NonSwallowingClaimantLetsOthersClaimToo) {
    listen(scene, "back", 0, true, false);
    listen(scene, "front", 1, true, false);
    listen(scene, "watcher", 3, false, true); // asks, does not claim: swallowing does not apply
    touch();
    // Asked in the order z 3, 1, 0. The watcher declined and hears nothing more; the two claimants
    // get the later phases in the same front-to-back order.
    EXPECT_EQ(log, (std::vector<std::string>{"watcher.began", "front.began", "back.began", "front.moved", "back.moved",
                                             "front.ended", "back.ended"}));
}

TEST_F(EventTest, DrawOrderFollowsTheTreeNotJustLocalZ) {
    // A child at high z inside a low-z parent is still below a sibling of that parent at higher z.
    Node* low = Node::create();
    scene->addChild(low, 0);
    // The z of 100 counts among the children of `low` alone; `low` itself, at 0, lies under "top"
    // at 1.
    listen(low, "deep", 100, true, true);
    listen(scene, "top", 1, true, true);
    touch();
    EXPECT_EQ(log.front(), "top.began");
    // Equal z: the one added later is drawn later, so it is asked first.
    log.clear();
    // The reset takes the first scene and its listeners away; the log belongs to the fixture and
    // had to be cleared by hand.
    Director::getInstance()->reset();
    scene = runScene();
    listen(scene, "first", 0, true, true);
    listen(scene, "second", 0, true, true);
    touch();
    EXPECT_EQ(log.front(), "second.began");
}

TEST_F(EventTest, DisabledHiddenAndOffSceneListenersGetNothing) {
    listen(scene, "under", 0, true, true);
    auto* disabled = listen(scene, "disabled", 1, true, true);
    // It lies above "under" and would swallow the touch if it were asked.
    disabled->setEnabled(false);
    Node* hiddenParent = Node::create();
    scene->addChild(hiddenParent, 2);
    // Hiding the parent is enough: the listener's own node stays visible and still gets nothing.
    hiddenParent->setVisible(false);
    listen(hiddenParent, "hidden", 0, true, true);
    // A node that is not on the running scene.
    Node* offScene = Node::create();
    // No parent holds this node, so the test keeps it alive until the touch is over.
    offScene->retain();
    listen(offScene, "off", 9, true, true);
    touch();
    EXPECT_EQ(log, (std::vector<std::string>{"under.began", "under.moved", "under.ended"}));
    offScene->release();
}

TEST_F(EventTest, OnlyTheClaimantHearsTheRestEvenIfItTurnsInvisible) {
    listen(scene, "under", 0, true, false);
    listen(scene, "popup", 1, true, true);
    auto* d = Director::getInstance();
    d->handleTouch(EventTouch::Code::BEGAN, Vec2(1, 1));
    // Visibility matters when a touch is offered, not afterwards, so a claimed touch still gets
    // its end. "under" was never asked, and hiding the popup does not bring it in.
    scene->getChildByName("popup")->setVisible(false);
    d->handleTouch(EventTouch::Code::ENDED, Vec2(1, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"popup.began", "popup.ended"}));
}

TEST_F(EventTest, ListenerGoesWithItsNode) {
    listen(scene, "gone", 0, true, true);
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
    scene->getChildByName("gone")->removeFromParent();
    // The listener count is read after a frame, so the test does not demand that the listener be
    // dropped in the removal itself.
    frames(1);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
    touch();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventTest, QueuedTouchesAreHandledAtTheStartOfTheNextFrame) {
    auto* view = HeadlessView::create("test", Size(540, 960));
    // The view must be the director's, since the next step fetches the queued touches from it.
    Director::getInstance()->setOpenGLView(view);
    listen(scene, "screen", 0, true, true);
    // A tap queues a begin and an end without a move between them.
    view->tap(Vec2(100, 100));
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"screen.began", "screen.ended"}));
}

TEST_F(EventTest, WindowPixelsMapToDesignPointsWithExactFit) {
    auto* view = HeadlessView::create("test", Size(270, 960));
    view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
    Vec2 p = view->convertFromFrame(Vec2(135, 0)); // top middle of the window
    // The window is half as wide as the design, so x is 135 × 540 / 270 = 270. The window counts y
    // from the top and the design from the bottom, so 0 becomes 960.
    EXPECT_FLOAT_EQ(p.x, 270);
    EXPECT_FLOAT_EQ(p.y, 960);
}

TEST_F(EventTest, KeyReleasedReachesListenersOfTheRunningScene) {
    std::vector<KeyCode> released;
    Node* layer = Node::create();
    scene->addChild(layer);
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode key, Event*) { released.push_back(key); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);
    auto* d = Director::getInstance();
    // The press adds nothing to the list; the release after it does.
    d->handleKey(KeyCode::BACK, true);
    d->handleKey(KeyCode::BACK, false);
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::BACK}));
    // Even without cleanup, leaving the running scene is enough to stop the keys.
    layer->removeFromParentAndCleanup(false);
    d->handleKey(KeyCode::BACK, false);
    EXPECT_EQ(released.size(), 1u);
}

// Keys have no place: a layer asks whether what would keep its touches is over it.
TEST_F(EventTest, ALayerIsCoveredByASwallowingListenerDrawnOverItButNotByItsOwn) {
    auto* d = Director::getInstance()->getEventDispatcher();
    auto* layer = Node::create();
    scene->addChild(layer, 1);
    auto listenOn = [d](Node* node, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        d->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    };
    listenOn(layer, true);
    auto* below = Node::create();
    scene->addChild(below, 0);
    listenOn(below, true);
    auto* child = Node::create();
    layer->addChild(child, 5);
    listenOn(child, true);
    EXPECT_FALSE(d->isCovered(layer, scene)); // its own child and a layer under it do not count

    auto* popup = Node::create();
    scene->addChild(popup, 2);
    auto* popupListener = listenOn(popup, true);
    EXPECT_TRUE(d->isCovered(layer, scene));
    // The child's z of 5 counts inside the layer; the popup at 2 is above the layer at 1 and so
    // above everything in it.
    EXPECT_TRUE(d->isCovered(child, scene));
    // From here one condition at a time is taken away and given back, to show that being hidden,
    // disabled or not swallowing lifts the cover by itself.
    popup->setVisible(false);
    EXPECT_FALSE(d->isCovered(layer, scene));
    popup->setVisible(true);
    popupListener->setEnabled(false);
    EXPECT_FALSE(d->isCovered(layer, scene));
    popupListener->setEnabled(true);
    popupListener->setSwallowTouches(false);
    EXPECT_FALSE(d->isCovered(layer, scene));

    // The popup no longer swallows, so the two listeners below are the only ones that could cover
    // the layer. They have no callbacks: order and the swallow flag decide.
    auto* first = EventListenerTouchOneByOne::create();
    first->setSwallowTouches(true);
    d->addEventListenerWithFixedPriority(first, 1);
    EXPECT_FALSE(d->isCovered(layer, scene)); // after the scene graph
    auto* before = EventListenerTouchOneByOne::create();
    before->setSwallowTouches(true);
    d->addEventListenerWithFixedPriority(before, -1);
    // A negative priority comes before the scene graph and therefore covers it; the positive one
    // above did not.
    EXPECT_TRUE(d->isCovered(layer, scene));
}
