/*
 * Misuses the engine's calls and compares the message each failed check reports, together with the
 * state the refused call leaves behind. The table test puts a recording handler in for each row,
 * so the misuse returns and its objects can be inspected. The last test keeps the default handler
 * and looks at stderr, or at the death of the process where checks stop it. Recorder and handler
 * meet in one file-level pointer, so recorders must not overlap in time.
 */
#include "EngineTest.h"

#include "engine/base/Check.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

// The handler captures nothing, so it finds the living recorder's list through this pointer. It is
// null whenever no recorder is alive.
std::vector<std::string>* g_failures = nullptr;

// Puts a handler in that writes down each failed check instead of stopping, as long as it lives.
class CheckRecorder {
public:
    // The pointer is set before the handler goes in, so a check that fails right after the swap
    // already has a list to write to.
    CheckRecorder() {
        g_failures = &failures;
        // setHandler returns the handler it replaces; the destructor puts that one back.
        previous = check::setHandler([](const check::Failure& failure) { g_failures->push_back(failure.what); });
    }
    ~CheckRecorder() {
        // The old handler returns before the pointer is cleared. The other way round, a check
        // failing in between would write through null.
        check::setHandler(previous);
        g_failures = nullptr;
    }
    // A copy's destructor would restore the handler too early and clear the pointer while the
    // first recorder still lives.
    CheckRecorder(const CheckRecorder&) = delete;
    CheckRecorder& operator=(const CheckRecorder&) = delete;

    std::vector<std::string> failures;

private:
    check::Handler previous = nullptr;
};

// Tag and name are set before the node is added through the overload that takes neither, so a
// refused addChild that wrote its own values first would show against them.
Node* child(int tag, const std::string& name, int z, Node* parent) {
    Node* node = Node::create();
    node->setTag(tag);
    node->setName(name);
    parent->addChild(node, z);
    return node;
}

} // namespace

class CheckTest : public EngineTest {};

// Each misuse is said once and refused: afterwards everything is as it was before the call.
TEST_F(CheckTest, AMisusedCallSaysWhatWasWrongAndChangesNothing) {
    // One running scene serves the whole table, so a row must leave nothing on it; the row that
    // registers a listener twice takes both its nodes off again.
    Scene* scene = runScene();
    struct Case {
        const char* name;
        const char* what;
        // Makes the bad call and holds the expectations on what it left. It runs while the
        // recorder is in, so any further failed check inside it lengthens the recorded list.
        std::function<void()> misuseAndLook;
    };
    const Case cases[] = {
        {"a child that has a parent", "Node::addChild: the child has a parent already",
         [] {
             Node* first = Node::create();
             Node* second = Node::create();
             Node* kid = child(1, "kept", 3, first);
             second->addChild(kid, 5);
             // A call that went half through would show here as parent `second`, z 5 or a child
             // count of 1.
             EXPECT_EQ(kid->getParent(), first);
             EXPECT_EQ(kid->getLocalZOrder(), 3);
             EXPECT_EQ(second->getChildrenCount(), 0u);
         }},
        {"a child that has a parent, with a tag", "Node::addChild: the child has a parent already",
         [] {
             Node* first = Node::create();
             Node* second = Node::create();
             Node* kid = child(1, "kept", 3, first);
             second->addChild(kid, 5, 7);
             // The refusal has to come before the overload with a tag writes anything: tag 1 and z
             // 3 stay, not 7 and 5.
             EXPECT_EQ(kid->getTag(), 1);
             EXPECT_EQ(kid->getLocalZOrder(), 3);
             EXPECT_EQ(second->getChildByTag(7), nullptr);
         }},
        {"a child that has a parent, with a name", "Node::addChild: the child has a parent already",
         [] {
             Node* first = Node::create();
             Node* kid = child(1, "kept", 3, first);
             // The child's present parent is refused just like a foreign one, so adding again is
             // no way to rename or reorder a child.
             first->addChild(kid, 5, "renamed");
             EXPECT_EQ(kid->getName(), "kept");
             EXPECT_EQ(first->getChildrenCount(), 1u);
         }},
        {"a node under itself", "Node::addChild: the child is the node itself or one of its ancestors",
         [] {
             Node* node = Node::create();
             node->addChild(node);
             EXPECT_EQ(node->getParent(), nullptr);
             EXPECT_EQ(node->getChildrenCount(), 0u);
         }},
        {"a node under its grandchild", "Node::addChild: the child is the node itself or one of its ancestors",
         [] {
             Node* top = Node::create();
             // The inner call hangs a middle node under `top`, the outer one hangs the grandchild
             // under that. The ancestor is two levels up, so looking at the direct parent alone
             // would miss it.
             Node* grandchild = child(0, "", 0, child(0, "", 0, top));
             grandchild->addChild(top, 0, 9);
             EXPECT_EQ(top->getParent(), nullptr);
             // A node whose tag was never set has -1; a 9 here would mean the tag was written
             // before the refusal.
             EXPECT_EQ(top->getTag(), -1);
             EXPECT_EQ(grandchild->getChildrenCount(), 0u);
         }},
        {"no child", "Node::addChild: no child", [] { Node::create()->addChild(nullptr, 0, "x"); }},
        {"reordering another node's child", "Node::reorderChild: not a child of this node",
         [] {
             Node* first = Node::create();
             Node* kid = child(0, "", 4, first);
             // The node asked is a fresh one without children, so the z stays 4 instead of
             // becoming 8.
             Node::create()->reorderChild(kid, 8);
             EXPECT_EQ(kid->getLocalZOrder(), 4);
         }},
        {"no action", "Node::runAction: no action", [] { EXPECT_EQ(Node::create()->runAction(nullptr), nullptr); }},
        {"repeating no action", "Repeat::create: no action", [] { EXPECT_EQ(Repeat::create(nullptr, 2), nullptr); }},
        {"a listener registered twice",
         "EventDispatcher::addEventListenerWithSceneGraphPriority: the listener is "
         "registered already",
         [scene] {
             Node* first = Node::create();
             Node* second = Node::create();
             scene->addChild(first);
             scene->addChild(second);
             auto* listener = EventListenerTouchOneByOne::create();
             int began = 0;
             listener->onTouchBegan = [&began](Touch*, Event*) { return ++began, true; };
             EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
             dispatcher->addEventListenerWithSceneGraphPriority(listener, first);
             // Counted after the first registration, so a second one that retained the listener
             // again would raise it.
             const uint32_t references = listener->getReferenceCount();
             dispatcher->addEventListenerWithSceneGraphPriority(listener, second);
             EXPECT_EQ(listener->getReferenceCount(), references);
             // Still the first node's: it stops hearing touches with that node, and only then.
             second->removeFromParent();
             Touch* touch = Touch::create(0, Vec2(1, 1));
             dispatcher->dispatchTouch(EventTouch::Code::BEGAN, touch, scene);
             EXPECT_EQ(began, 1);
             // Takes the listener along, so the next BEGAN leaves the count at 1.
             first->removeFromParent();
             dispatcher->dispatchTouch(EventTouch::Code::BEGAN, touch, scene);
             EXPECT_EQ(began, 1);
         }},
        {"a fixed priority of 0", "EventDispatcher::addEventListenerWithFixedPriority: priority 0",
         [scene] {
             auto* listener = EventListenerTouchOneByOne::create();
             int began = 0;
             listener->onTouchBegan = [&began](Touch*, Event*) { return ++began, true; };
             Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 0);
             Director::getInstance()->getEventDispatcher()->dispatchTouch(EventTouch::Code::BEGAN,
                                                                          Touch::create(0, Vec2(1, 1)), scene);
             EXPECT_EQ(began, 0);
         }},
        {"no scene to switch to", "Director::replaceScene: no scene",
         [scene] {
             Director::getInstance()->replaceScene(nullptr, 1.0f);
             // A replacement takes effect in a later frame, not in the call, so frames must pass
             // before an unchanged scene proves anything.
             frames(2);
             EXPECT_EQ(Director::getInstance()->getRunningScene(), scene);
             EXPECT_FALSE(Director::getInstance()->isInTransition());
         }},
        {"no function to schedule", "Scheduler::schedule: no function",
         [scene] {
             scene->schedule(nullptr, "empty");
             EXPECT_FALSE(Director::getInstance()->getScheduler()->isScheduled("empty", scene));
             // Gives an entry stored in spite of the check its chance to run.
             frames(1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckRecorder recorder;
        c.misuseAndLook();
        // Comparing whole lists checks the count as well: no report, or the same one twice, fails
        // too.
        EXPECT_EQ(recorder.failures, std::vector<std::string>{c.what});
    }
}

// Without a handler of its own, a failed check writes its line once for its place and, where checks stop the
// program (Debug and sanitizer builds), stops it.
TEST_F(CheckTest, TheDefaultWritesOneLineAndStopsWhereChecksStop) {
    auto misuse = [] {
        Node* parent = Node::create();
        Node* kid = Node::create();
        parent->addChild(kid);
        Node::create()->addChild(kid);
    };
    // Ends at the bracket because the path and line number after it depend on the build.
    const std::string line = "engine: Node::addChild: the child has a parent already (";
    if (check::kStops) {
        // This style starts the test binary anew for the dying process instead of just forking,
        // which holds up when other threads exist.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(misuse(), "engine: Node::addChild: the child has a parent already \\(.*Node\\.cpp:[0-9]+\\)");
        return;
    }
    testing::internal::CaptureStderr();
    misuse();
    // Fails at the same place as the call before, so it must add no second line.
    misuse();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.substr(0, line.size()), line);
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    EXPECT_NE(told.find("Node.cpp:"), std::string::npos) << told;
}
