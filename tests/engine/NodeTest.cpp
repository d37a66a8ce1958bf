/*
 * Checks how nodes are ordered, placed, tinted, drawn and kept running, with small trees whose
 * results can be worked out by hand. Geometry is read from bounding boxes and conversions or, as
 * drawn, from the calls that a RecordingRenderer lists. Angles are in degrees, clockwise, and y
 * grows upwards. Tests of hooks, schedules and actions need a running scene and stepped frames,
 * while ordering, geometry and opacity can be asked of nodes that are on no scene.
 */
#include "EngineTest.h"

#include <cmath>
#include <functional>

using namespace engine;

class NodeTest : public EngineTest {};

namespace {
// Returns names, in drawing order. It sorts by itself, so the answer does not depend on a frame
// having been drawn.
std::vector<std::string> tagsInOrder(Node* parent) {
    parent->sortAllChildren();
    std::vector<std::string> out;
    for (Node* child : parent->getChildren()) out.push_back(child->getName());
    return out;
}

Node* named(const std::string& name) {
    Node* n = Node::create();
    n->setName(name);
    return n;
}

// The game's hit test: bounding-box size, the node's position in world space, the anchor.
bool hits(Node* node, const Vec2& p) {
    // This size carries the node's own scale and rotation but not its parent's; the parent in the
    // test below is just moved.
    Size size = node->getBoundingBox().size;
    // A position is given in the parent's space, so the parent converts it; without a parent it is
    // a world position already.
    Vec2 world = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    float left = world.x - node->getAnchorPoint().x * size.width;
    float bottom = world.y - node->getAnchorPoint().y * size.height;
    // All four edges count as inside.
    return left <= p.x && p.x <= left + size.width && bottom <= p.y && p.y <= bottom + size.height;
}
} // namespace

TEST_F(NodeTest, ChildrenDrawInZOrderAndEqualZKeepsInsertionOrder) {
    Node* parent = Node::create();
    parent->addChild(named("a"), 1);
    parent->addChild(named("b"), -1);
    parent->addChild(named("c"), 1);
    parent->addChild(named("d"), 0);
    // Sorted by z: -1, 0, then the two at 1 in the order they were added.
    EXPECT_EQ(tagsInOrder(parent), (std::vector<std::string>{"b", "d", "a", "c"}));
    // Re-ordering counts as arriving now: "a" goes after "c" at equal z.
    parent->getChildByName("a")->setLocalZOrder(1);
    EXPECT_EQ(tagsInOrder(parent), (std::vector<std::string>{"b", "d", "c", "a"}));
}

TEST_F(NodeTest, DrawingVisitsNegativeZChildrenBeforeTheParent) {
    auto* scene = runScene();
    // Translucent: an opaque one would cover the ones under it, which are then left out.
    auto* back = LayerColor::create(Color4B(1, 0, 0, 200), 10, 10);
    // The red values 1, 2 and 3 are marks that tell the recorded calls apart below.
    auto* front = LayerColor::create(Color4B(2, 0, 0, 200), 10, 10);
    auto* middle = LayerColor::create(Color4B(3, 0, 0, 200), 10, 10);
    middle->addChild(front, 0);
    // Added last but drawn first, since its z is below 0; `front` at 0 comes after the parent.
    middle->addChild(back, -1);
    scene->addChild(middle);
    RecordingRenderer renderer;
    Director::getInstance()->drawScene(renderer);
    // The scene itself draws nothing, so the three layers make three calls.
    ASSERT_EQ(renderer.getCalls().size(), 3u);
    EXPECT_EQ(renderer.getCalls()[0].color.r, 1);
    EXPECT_EQ(renderer.getCalls()[1].color.r, 3);
    EXPECT_EQ(renderer.getCalls()[2].color.r, 2);
}

TEST_F(NodeTest, HitTestTableFromTheGameScreens) {
    Node* parent = Node::create();
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(100, 100));
    parent->addChild(node);
    struct Case {
        Vec2 point;
        bool hit;
    };
    // The box spans 80 to 120 by 90 to 110. The first two points are opposite corners, the next
    // two lie one point outside.
    for (auto c : {Case{{80, 90}, true}, Case{{120, 110}, true}, Case{{121, 100}, false}, Case{{100, 89}, false},
                   Case{{100, 100}, true}}) {
        EXPECT_EQ(hits(node, c.point), c.hit) << c.point.x << "," << c.point.y;
    }
    // Scaled by 2 the box is 80 × 40; a parent moved by (50, 0) moves it in world space.
    node->setScale(2);
    parent->setPosition(Vec2(50, 0));
    // The centre is now at (150, 100) and the box spans 110 to 190 by 80 to 120, so this point is
    // a corner and 191 is just outside.
    EXPECT_TRUE(hits(node, Vec2(190, 120)));
    EXPECT_FALSE(hits(node, Vec2(191, 100)));
}

TEST_F(NodeTest, BoundingBoxIncludesScaleAndRotation) {
    Node* node = Node::create();
    node->setContentSize(Size(40, 20));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(Vec2(100, 100));
    node->setRotation(90);
    Rect box = node->getBoundingBox();
    // A quarter turn swaps width and height, and the anchor in the middle keeps the centre where
    // it was.
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
    EXPECT_NEAR(box.getMidX(), 100, 1e-3);
    EXPECT_NEAR(box.getMidY(), 100, 1e-3);

    node->setRotation(0);
    node->setScale(2, 0.5f);
    box = node->getBoundingBox();
    // 40 × 2 = 80 wide and 20 × 0.5 = 10 high around (100, 100), so the corner is at 100 - 40 and
    // 100 - 5.
    EXPECT_NEAR(box.origin.x, 60, 1e-3);
    EXPECT_NEAR(box.origin.y, 95, 1e-3);
    EXPECT_NEAR(box.size.width, 80, 1e-3);
    EXPECT_NEAR(box.size.height, 10, 1e-3);
}

TEST_F(NodeTest, RotationIsClockwiseAndWorldConversionRoundTrips) {
    Node* parent = Node::create();
    parent->setPosition(Vec2(200, 300));
    parent->setRotation(90);
    parent->setScale(2);
    Node* child = Node::create();
    child->setPosition(Vec2(10, 0));
    parent->addChild(child);
    // Parent's +x axis, turned 90° clockwise, points down; scale 2 doubles the distance.
    Vec2 world = parent->convertToWorldSpace(child->getPosition());
    EXPECT_NEAR(world.x, 200, 1e-3);
    // 10 points along the parent's x axis become 20 downwards: 300 - 20 = 280.
    EXPECT_NEAR(world.y, 280, 1e-3);
    Vec2 back = parent->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST_F(NodeTest, IgnoredAnchorPlacesTheLowerLeftCornerButScalesAroundTheAnchor) {
    Layer* layer = Layer::create(); // 540 × 960, anchor in the middle, ignored for position
    layer->setPosition(Vec2(0, 0));
    EXPECT_EQ(layer->getBoundingBox(), Rect(0, 0, 540, 960));
    layer->setScale(0.5f);
    Rect box = layer->getBoundingBox();
    // The scale works around the middle, (270, 480): half the width left of it is 270 - 135 = 135,
    // half the height below it 480 - 240 = 240.
    EXPECT_NEAR(box.origin.x, 135, 1e-3);
    EXPECT_NEAR(box.origin.y, 240, 1e-3);

    // Counting the anchor: a 405 × 240 popup at the screen centre sits centred.
    Layer* popup = Layer::create();
    popup->setIgnoreAnchorPointForPosition(false);
    popup->setContentSize(Size(405, 240));
    popup->setPosition(Vec2(270, 480));
    // 270 - 202.5 = 67.5 and 480 - 120 = 360. Floats hold these values exactly, so plain equality
    // will do.
    EXPECT_EQ(popup->getBoundingBox(), Rect(67.5f, 360, 405, 240));
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyFromParentsThatCascade) {
    Node* root = Node::create();
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    root->setOpacity(128);
    middle->setOpacity(255);
    leaf->setOpacity(255);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255);

    middle->setCascadeOpacityEnabled(true);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 255); // root does not cascade
    // Turning the flag on refreshes the displayed values of the nodes below by itself; no opacity
    // is set again before they are read.
    root->setCascadeOpacityEnabled(true);
    EXPECT_EQ(middle->getDisplayedOpacity(), 128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 128);
    middle->setOpacity(128);
    EXPECT_EQ(leaf->getDisplayedOpacity(), 64); // 128 × 128 / 255

    root->setCascadeColorEnabled(true);
    root->setColor(Color3B(255, 0, 128));
    // A node's own white is neutral, so the parent's colour comes through unchanged. Colour has
    // its own flag, apart from the one for opacity.
    EXPECT_EQ(middle->getDisplayedColor(), Color3B(255, 0, 128));
    EXPECT_EQ(leaf->getDisplayedColor(), Color3B::WHITE); // middle does not cascade colour
}

TEST_F(NodeTest, DrawnOpacityMatchesDisplayedOpacity) {
    auto* scene = runScene();
    auto* popup = Layer::create();
    popup->setCascadeOpacityEnabled(true);
    popup->setOpacity(100);
    // The alpha of 200 becomes the layer's own opacity, which the popup's 100 then scales.
    auto* panel = LayerColor::create(Color4B(0, 0, 0, 200), 10, 10);
    popup->addChild(panel);
    scene->addChild(popup);
    RecordingRenderer renderer;
    Director::getInstance()->drawScene(renderer);
    ASSERT_EQ(renderer.getCalls().size(), 1u);
    EXPECT_EQ(renderer.getCalls()[0].color.a, panel->getDisplayedOpacity());
    // Whole-number division: 20000 / 255 gives 78. The popup draws nothing itself, hence the
    // single call.
    EXPECT_EQ(panel->getDisplayedOpacity(), 200 * 100 / 255);
}

TEST_F(NodeTest, LifeCycleHooksOnAddAndRemove) {
    std::vector<std::string> log;
    auto* scene = runScene();
    auto* parent = LoggingNode::create("p", &log);
    auto* child = LoggingNode::create("c", &log);
    parent->addChild(child); // not running yet: no hooks
    EXPECT_TRUE(log.empty());
    scene->addChild(parent);
    // Children come before their parent in both steps, and the whole subtree has entered before
    // the first enterDone.
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter", "c.enterDone", "p.enterDone"}));
    EXPECT_TRUE(child->isRunning());

    log.clear();
    parent->removeFromParentAndCleanup(false);
    // The `false` leaves the cleanup hooks out; the removal further down, which cleans up, adds
    // them after the last exit.
    EXPECT_EQ(log, (std::vector<std::string>{"c.exitStart", "p.exitStart", "c.exit", "p.exit"}));
    EXPECT_FALSE(child->isRunning());

    log.clear();
    scene->addChild(parent);
    parent->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"c.enter", "p.enter", "c.enterDone", "p.enterDone", "c.exitStart",
                                             "p.exitStart", "c.exit", "p.exit", "c.cleanup", "p.cleanup"}));
}

TEST_F(NodeTest, RemovingWithoutCleanupPausesAndReAddingResumes) {
    auto* scene = runScene();
    Node* node = Node::create();
    // Keeps the node alive while it is off the scene, where no parent holds it; the release at the
    // end of the test matches it.
    node->retain();
    scene->addChild(node);
    int calls = 0;
    node->schedule([&](float) { ++calls; }, "tick");
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    frames(6);
    EXPECT_EQ(calls, 6);
    node->removeFromParentAndCleanup(false);
    frames(6);
    EXPECT_EQ(calls, 6);
    // One point per frame for six frames, and nothing for the six frames spent off the scene.
    EXPECT_NEAR(node->getPositionX(), 6, 1e-3);
    scene->addChild(node);
    frames(6);
    EXPECT_EQ(calls, 12);
    // The move goes on from 6, so the time away is not made up.
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3);
    node->removeFromParent(); // with cleanup: gone for good
    // Back on the scene, but the cleanup dropped the schedule and the action, so the counter stays
    // at 12.
    scene->addChild(node);
    frames(6);
    EXPECT_EQ(calls, 12);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    node->release();
}

TEST_F(NodeTest, NodeScheduledBeforeEnteringWaitsForTheScene) {
    auto* scene = runScene();
    Node* node = Node::create();
    int calls = 0;
    // 0.1 s are six frames of 1/60 s. The delay runs from the time the node is on the scene, as
    // does the fade's.
    node->scheduleOnce([&](float) { ++calls; }, 0.1f, "later");
    node->runAction(FadeOut::create(0.1f));
    scene->addChild(node);
    frames(5);
    // Five frames are about 0.083 s, short of the delay; the sixth completes it.
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getOpacity(), 0);
}

// Transforms are kept between frames; every change that moves a drawn node, at any level, shows on the next
// frame drawn, also after something else (a hit test) has asked for the changed transform in between.
TEST_F(NodeTest, KeptTransformsFollowEveryChangeAtAnyLevel) {
    auto* scene = runScene();
    auto* outer = Node::create();
    auto* middle = Node::create();
    auto* leaf = LayerColor::create(Color4B(9, 0, 0, 255), 10, 20);
    middle->addChild(leaf);
    outer->addChild(middle);
    scene->addChild(outer);
    RecordingRenderer renderer;
    // Draws a frame and returns where the leaf landed. Its call is number 0 because the nodes
    // above it have nothing to draw.
    auto drawn = [&] {
        Director::getInstance()->drawScene(renderer);
        return renderer.getCalls().at(0).bounds;
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        Rect expected;
    };
    // Each row starts from the state the row before has left, so the order matters, and a row put
    // in between changes the expected boxes after it.
    const Case cases[] = {
        {"nothing", [] {}, Rect(0, 0, 10, 20)},
        {"the outer node moves", [&] { outer->setPosition(100, 50); }, Rect(100, 50, 10, 20)},
        {"the middle one scales", [&] { middle->setScale(2); }, Rect(100, 50, 20, 40)},
        {"the leaf moves", [&] { leaf->setPosition(5, 5); }, Rect(110, 60, 20, 40)},
        {"the middle one turns a quarter", [&] { middle->setRotation(90); }, Rect(110, 20, 40, 20)},
        {"the middle one turns back, scales in x",
         [&] {
             // Without the turn and with x back at 1, the leaf's (5, 5) becomes (5, 10) under the
             // middle node, which gives (105, 60) and a size of 10 by 40.
             middle->setRotation(0);
             middle->setScaleX(1);
         },
         Rect(105, 60, 10, 40)},
        {"the leaf grows", [&] { leaf->setContentSize(Size(30, 20)); }, Rect(105, 60, 30, 40)},
        {"the middle one's anchor moves",
         [&] {
             middle->setContentSize(Size(10, 10));
             // The anchor is now the corner (10, 10), which the scale of 1 by 2 makes (10, 20):
             // the leaf goes 10 left and 20 down, to (95, 40). The next row ignores the anchor for
             // the position and gives back 10 on both axes. The scale still works around the
             // anchor, so y ends at 50 and not at 60.
             middle->setAnchorPoint(Vec2(1, 1));
         },
         Rect(95, 40, 30, 40)},
        {"the anchor rule of the middle one", [&] { middle->setIgnoreAnchorPointForPosition(true); },
         Rect(105, 50, 30, 40)},
        {"the leaf goes over to the outer node",
         [&] {
             // Removal takes away the parent's hold on the leaf, so the test holds it until the
             // outer node has it. Free of the middle node's scale, it is 30 by 20 at 100 + 5 and
             // 50 + 5.
             leaf->retain();
             leaf->removeFromParent();
             outer->addChild(leaf);
             leaf->release();
         },
         Rect(105, 55, 30, 20)},
    };
    for (const Case& c : cases) {
        c.apply();
        // The result is dropped on purpose. If this read marked the transform as up to date
        // without the drawing taking notice, the frame below would show the old box.
        leaf->getNodeToWorldTransform(); // someone reads the new transform before the frame is drawn
        const Rect got = drawn();
        // Compared within a tolerance because the quarter turn goes through floating-point
        // arithmetic; the sizes are put into a Vec2 to use the same comparison.
        EXPECT_TRUE(got.origin.fuzzyEquals(c.expected.origin, 0.001f) &&
                    Vec2(got.size.width, got.size.height)
                        .fuzzyEquals(Vec2(c.expected.size.width, c.expected.size.height), 0.001f))
            << c.change << ": got (" << got.origin.x << ", " << got.origin.y << ", " << got.size.width << ", "
            << got.size.height << ")";
    }
}
