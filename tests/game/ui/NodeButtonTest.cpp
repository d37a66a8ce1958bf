/*
 * Checks that buttons share one press at a time. While a press animates it holds down a flag
 * common to all buttons, read through getButtonStateFlag(), and the flag is up again once the
 * press is over. Most tests add buttons through the fixture, press them, step frames and compare
 * the names their callbacks recorded. The last one checks the caption of a stretched button
 * instead.
 */
#include "UiGameTest.h"

using namespace engine;

class NodeButtonTest : public UiGameTest {
protected:
    // The callback keeps its own copy of the name because it can fire frames after this call
    // returns.
    NodeButton* button(const std::string& name) {
        NodeButton* b = NodeButton::create(
            "sprite/btn_1.png", [this, name] { pressed.push_back(name); }, name.c_str(), 30);
        scene->addChild(b);
        return b;
    }
    std::vector<std::string> pressed;
};

TEST_F(NodeButtonTest, WhileOnePressAnimatesEveryOtherPressIsIgnored) {
    struct Case {
        const char* name;
        void (NodeButton::*second)();
    };
    // Only the second press varies; the first is animated in both rounds, since it must still be
    // running when the second arrives.
    for (auto c : {Case{"animated", &NodeButton::pushButton}, Case{"at once", &NodeButton::pushButtonNoDelay}}) {
        SCOPED_TRACE(c.name);
        pressed.clear();
        NodeButton* first = button("first");
        NodeButton* second = button("second");
        first->pushButton();
        frames(1); // inside the 0.03 s shrink
        (second->*c.second)();
        // Long enough for two presses, so one that was queued rather than dropped would show up as
        // a second name.
        frames(10);
        EXPECT_EQ(pressed, std::vector<std::string>{"first"});
        EXPECT_TRUE(NodeButton::getButtonStateFlag());
        EXPECT_FLOAT_EQ(first->getScale(), 1.0f);

        (second->*c.second)(); // once the press is over the next one goes through
        frames(10);
        EXPECT_EQ(pressed, (std::vector<std::string>{"first", "second"}));
    }
}

TEST_F(NodeButtonTest, AHiddenButtonDoesNothing) {
    for (auto press : {&NodeButton::pushButton, &NodeButton::pushButtonNoDelay}) {
        pressed.clear();
        NodeButton* hidden = button("hidden");
        hidden->setVisible(false);
        (hidden->*press)();
        // Read before a frame runs: a hidden button must not take the flag even briefly.
        EXPECT_TRUE(NodeButton::getButtonStateFlag());
        frames(10);
        EXPECT_TRUE(pressed.empty());
        EXPECT_FLOAT_EQ(hidden->getScale(), 1.0f);
    }
}

// The removed button never finishes its press, so leaving the scene has to raise the flag, or
// every other button would stay dead.
TEST_F(NodeButtonTest, AButtonRemovedMidPressLeavesTheOthersWorking) {
    NodeButton* leaving = button("leaving");
    NodeButton* staying = button("staying");
    leaving->pushButton();
    frames(1);
    ASSERT_FALSE(NodeButton::getButtonStateFlag());
    leaving->removeFromParent();
    EXPECT_TRUE(NodeButton::getButtonStateFlag());
    staying->pushButton();
    frames(10);
    EXPECT_EQ(pressed, std::vector<std::string>{"staying"});
}

TEST_F(NodeButtonTest, TheCaptionFollowsTheFace) {
    NodeButton* stretched =
        NodeButton::create("sprite/btn_1.png", nullptr, Rect(20, 20, 100, 24), Size(300, 80), "길게", 24);
    scene->addChild(stretched);
    stretched->setLabel("새 글자", 26);
    stretched->setContentSize(Size(200, 60));
    ASSERT_NE(stretched->getLabelButtonText(), nullptr);
    EXPECT_EQ(stretched->getLabelButtonText()->getString(), "새 글자");
    EXPECT_EQ(stretched->getSpriteButtonFrameExt()->getChildrenCount(), 1u); // the old caption is gone
    EXPECT_EQ(stretched->getSpriteButtonFrameExt()->getContentSize(), Size(200, 60));
    EXPECT_FLOAT_EQ(middleOf(stretched->getLabelButtonText()).x, middleOf(stretched).x);
    EXPECT_FLOAT_EQ(middleOf(stretched->getLabelButtonText()).y, middleOf(stretched).y);
}
