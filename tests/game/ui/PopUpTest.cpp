/*
 * Steps the shared dialog, the request indicator and the toast frame by frame inside a running
 * scene, and checks state, parent, text and touches after each step. The three share one life:
 * showing attaches the object to the running scene, and ending takes it out again, so one object
 * can be shown many times. Time is counted in frames at 60 a second, so a check made too early
 * sees an animation still under way. A dialog has to be closed before it accepts another message,
 * whereas a toast takes a new one at once.
 */
#include "UiGameTest.h"

#include "ui/LayerPopUpCommon.h"
#include "ui/LayerPopUpIndicator.h"
#include "ui/LayerToastMessage.h"

using namespace engine;

namespace {

// Each a frame past its time: 0.1 s of opening; 0.1 s of shrinking and fading and 0.1 s more of closing; the
// button's 0.03 s shrink before its callback.
constexpr int kOpeningFrames = 7;
// 0.2 s in total is 12 frames, and one more makes 13.
constexpr int kClosingFrames = 13;
// 0.03 s is 1.8 frames, so the second frame is the first one past it.
constexpr int kPressFrames = 2;

} // namespace

// The shared dialog, placed where the game places it: centred on the screen.
class PopUpCommonTest : public UiGameTest {
protected:
    void SetUp() override {
        UiGameTest::SetUp();
        popup = keep(LayerPopUpCommon::create());
        popup->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        popup->setPosition(270, 480);
    }
    // Opening attaches it to the running scene and closing detaches it, so one object serves
    // several openings within a test.
    LayerPopUpCommon* popup = nullptr;
};

// Refusal is checked in both states that can meet a second message: animating, in the very frame
// of the first call, and fully open. The return value tells the caller that his message was not
// taken.
TEST_F(PopUpCommonTest, AMessageWhileTheDialogIsOpeningOrOpenIsDropped) {
    EXPECT_TRUE(popup->openPopUp("첫 번째", nullptr));
    EXPECT_FALSE(popup->openPopUp("두 번째", nullptr)); // the same frame
    EXPECT_EQ(popup->getParent(), scene);
    EXPECT_EQ(popup->getLocalZOrder(), 2);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateAnimating);
    frames(kOpeningFrames);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    // The form with two buttons is refused just as the form with one is.
    EXPECT_FALSE(popup->openPopUp("세 번째", "예", "아니오", nullptr, nullptr));
    // A false return alone would not show that the refused calls left the text as it was.
    EXPECT_EQ(popup->getLabelMessage()->getString(), "첫 번째");
}

// A message keeps a clear gap to the buttons and to the dialog's border, however many lines it has: a long one
// is drawn smaller, a short one at its size.
TEST_F(PopUpCommonTest, AMessageStaysBetweenTheButtonsAndTheBorder) {
    struct Case {
        const char* text;
        bool smaller;
    };
    // The two smaller cases press on different limits: the third has five lines and is too tall,
    // the fourth is a single line too wide.
    const Case cases[] = {
        {"종료 하시겠습니까?", false},
        {"경기장 입장에 필요한\n골드가 부족합니다.", false},
        {"[ 훈련결과 ]\n가속도+0.002\n최고속도+0.02\n부스터+0.02\n골드보너스+0.20", true},
        {"아주 긴 한 줄의 안내문은 대화상자의 폭을 넘어서 테두리 밖으로 나가지 않아야 합니다", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(popup->openPopUp(c.text, nullptr));
        frames(kOpeningFrames);
        Label* message = popup->getLabelMessage();
        // The content size does not include the label's own scale, so the rectangle goes through
        // the world transform; that also puts text, button and dialog in the same coordinates for
        // the comparisons below.
        const Rect text = message->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, message->getContentSize()));
        NodeButton* ok = popup->getNodeButton1();
        const Rect button = ok->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, ok->getContentSize()));
        const Rect dialog = popup->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, popup->getContentSize()));
        // Y grows upwards, so the button's top edge is its maximum and the text has to start at
        // least 10 points above it.
        EXPECT_GE(text.getMinY(), button.getMaxY() + 10);
        EXPECT_LE(text.getMaxY(), dialog.getMaxY() - 18);
        EXPECT_GE(text.getMinX(), dialog.getMinX() + 10);
        EXPECT_LE(text.getMaxX(), dialog.getMaxX() - 10);
        EXPECT_EQ(message->getScale() < 1, c.smaller);
        // Without a finished close the next case's openPopUp would return false and the assertion
        // would end the test.
        popup->closePopUp();
        frames(kClosingFrames);
    }
}

// Touching the message area is the counter-case: it runs no callback and leaves the dialog open
// and attached.
TEST_F(PopUpCommonTest, EachButtonRunsItsOwnCallbackAndTheDialogCloses) {
    struct Case {
        bool twoButtons;
        int touched; // 1, 2, or 0 for the message above the buttons
        const char* ran;
    };
    for (auto c : {Case{false, 1, "left"}, Case{false, 0, ""}, Case{true, 1, "left"}, Case{true, 2, "right"},
                   Case{true, 0, ""}}) {
        SCOPED_TRACE(testing::Message() << "two buttons " << c.twoButtons << ", touched " << c.touched);
        std::string ran;
        // Appending rather than assigning makes a callback that ran twice show up as "leftleft".
        auto left = [&ran] { ran += "left"; };
        auto right = [&ran] { ran += "right"; };
        // A case that touches the message leaves the dialog open, so the next one, here the third
        // after the second, could not open its own without this.
        popup->closePopUpNow();
        if (c.twoButtons)
            ASSERT_TRUE(popup->openPopUp("둘 중 하나", "예", "아니오", left, right));
        else
            ASSERT_TRUE(popup->openPopUp("하나", left));
        frames(kOpeningFrames);
        EXPECT_EQ(popup->getNodeButton2()->isVisible(), c.twoButtons);
        // Given in the dialog's own coordinates and converted, since taps are in world
        // coordinates. It stays the touched point when neither button is chosen.
        Vec2 point = popup->convertToWorldSpace(Vec2(202, 154));
        if (c.touched == 1) point = middleOf(popup->getNodeButton1());
        if (c.touched == 2) point = middleOf(popup->getNodeButton2());
        tap(point);
        // 2 + 13 = 15 frames cover the button's shrink, its callback and the whole closing
        // animation.
        frames(kPressFrames + kClosingFrames);
        EXPECT_EQ(ran, c.ran);
        bool closed = c.touched != 0;
        EXPECT_EQ(popup->getState(), closed ? LayerPopUpBase::kStateClosed : LayerPopUpBase::kStateOpen);
        EXPECT_EQ(popup->getParent(), closed ? nullptr : scene);
    }
}

// The callback runs while the dialog is not yet closed, so a message opened from inside it meets
// the same refusal as any second message.
TEST_F(PopUpCommonTest, ACallbackThatOpensAnotherMessageRunsOnceAndTheMessageIsDropped) {
    int runs = 0;
    // Starts true so that the false expected below can only come from the refused call inside the
    // callback.
    bool reopened = true;
    popup->openPopUp("처음", [&] {
        ++runs;
        reopened = popup->openPopUp("다시", nullptr);
    });
    frames(kOpeningFrames);
    tap(middleOf(popup->getNodeButton1()));
    // Just long enough for the callback; the closing is waited for separately, so the count can be
    // checked again after it.
    frames(kPressFrames);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(reopened);
    EXPECT_FALSE(popup->getBtn1Func()); // the callback is used up
    frames(kClosingFrames);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(popup->getLabelMessage()->getString(), "처음");
    EXPECT_EQ(runs, 1);
}

TEST_F(PopUpCommonTest, ATouchWhileOpeningPressesNothingAndNothingBelowHearsIt) {
    listenUnderEverything();
    int runs = 0;
    popup->openPopUp("잠깐", [&] { ++runs; });
    // 7 / 2 is 3 frames, about half of the opening.
    frames(kOpeningFrames / 2);
    tap(middleOf(popup->getNodeButton1()));
    // Nine more frames let the opening end and leave time for a wrongly accepted press to reach
    // its callback.
    frames(kOpeningFrames + kPressFrames);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
    tap(Vec2(10, 10)); // outside the dialog, still its touch
    EXPECT_EQ(touchesBelow, 0);

    tap(middleOf(popup->getNodeButton1()));
    frames(kPressFrames);
    EXPECT_EQ(runs, 1);
    frames(kClosingFrames);
    tap(Vec2(10, 10));
    EXPECT_EQ(touchesBelow, 1); // closed, the screen hears touches again
}

// Reopening depends on the dialog's state and parent being reset on each way out; a leftover of
// either would make openPopUp fail or leave it on the old scene.
TEST_F(PopUpCommonTest, HoweverItClosesItCanOpenAgainOnTheNextScene) {
    struct Case {
        const char* name;
        int framesOpen; // frames between opening and the close
        // With both false the test closes nothing itself and leaves the dialog to the scene
        // replacement below.
        bool closeNow, closeAnimated;
    };
    for (auto c : {Case{"closed with the animation", kOpeningFrames, false, true},
                   Case{"closed at once while opening", 2, true, false},
                   Case{"closed at once while open", kOpeningFrames, true, false},
                   Case{"its scene replaced while opening", 2, false, false},
                   Case{"its scene replaced while open", kOpeningFrames, false, false}}) {
        SCOPED_TRACE(c.name);
        Scene* before = Director::getInstance()->getRunningScene();
        ASSERT_TRUE(popup->openPopUp("안녕", nullptr));
        frames(c.framesOpen);
        if (c.closeNow) popup->closePopUpNow();
        if (c.closeAnimated) popup->closePopUp();
        frames(kClosingFrames);
        if (c.closeNow || c.closeAnimated) {
            EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateClosed);
            EXPECT_EQ(popup->getParent(), nullptr);
            EXPECT_FALSE(popup->isVisible());
        }
        Scene* next = Scene::create();
        Director::getInstance()->replaceScene(next);
        frames(1);
        ASSERT_NE(next, before);
        EXPECT_TRUE(popup->openPopUp("다음 장면", nullptr));
        EXPECT_EQ(popup->getParent(), next);
        frames(kOpeningFrames);
        EXPECT_EQ(popup->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_TRUE(popup->isVisible());
        // Leaves the dialog closed, as the next case's openPopUp requires.
        popup->closePopUpNow();
    }
}

class IndicatorTest : public UiGameTest {
protected:
    void SetUp() override {
        UiGameTest::SetUp();
        indicator = keep(LayerPopUpIndicator::create());
        indicator->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        indicator->setPosition(270, 480);
    }
    LayerPopUpIndicator* indicator = nullptr;
};

// Shows are not counted: a second one neither adds another action to the sprite nor asks for
// another hide.
TEST_F(IndicatorTest, ShownTwiceAndHiddenOnceItIsGone) {
    ApplicationManager::getInstance()->setIsShowIndicator(true);
    indicator->showIndicator();
    frames(30);
    indicator->showIndicator();
    EXPECT_EQ(indicator->getParent(), scene);
    EXPECT_TRUE(indicator->isVisible());
    // Two running actions here would mean that the second show had stacked its animation on the
    // first.
    EXPECT_EQ(indicator->getSpriteIndicator()->getNumberOfRunningActions(), 1u);
    indicator->hideIndicator();
    EXPECT_EQ(indicator->getState(), LayerPopUpBase::kStateClosed);
    EXPECT_EQ(indicator->getParent(), nullptr);
    EXPECT_FALSE(indicator->isVisible());
    EXPECT_EQ(indicator->getSpriteIndicator()->getNumberOfRunningActions(), 0u);
}

// With the flag off the indicator is still attached to the scene, but invisible and deaf to
// touches; with it on, it keeps them until hidden.
TEST_F(IndicatorTest, TouchesGetThroughOnlyWhenRequestsShowNoIndicator) {
    listenUnderEverything();
    for (bool shows : {false, true}) {
        SCOPED_TRACE(shows);
        // The listener is set up once for both passes, so only the count starts over.
        touchesBelow = 0;
        ApplicationManager::getInstance()->setIsShowIndicator(shows);
        indicator->showIndicator();
        EXPECT_EQ(indicator->getParent(), scene);
        EXPECT_EQ(indicator->isVisible(), shows);
        tap(Vec2(270, 480));
        EXPECT_EQ(touchesBelow, shows ? 0 : 1);
        indicator->hideIndicator();
        tap(Vec2(270, 480));
        // The second tap always gets through: 1 + 1 = 2 with the flag off, 0 + 1 = 1 with it on.
        EXPECT_EQ(touchesBelow, shows ? 1 : 2);
    }
}

TEST_F(UiGameTest, ANewToastReplacesTheTextAndStartsItsTimeOver) {
    LayerToastMessage* toast = keep(LayerToastMessage::create());
    toast->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    toast->setPosition(270, 180);
    toast->showMessage("첫 번째 소식");
    EXPECT_EQ(toast->getParent(), scene);
    EXPECT_EQ(toast->getLocalZOrder(), 1000);
    // One second, well within the first toast's 2.2 s, so the second message meets it still on
    // screen.
    frames(60);
    toast->showMessage("두 번째 소식");
    std::vector<std::string> texts;
    // Gathers the text of each label among the children, so an old label left behind would appear
    // as a second entry.
    for (Node* child : toast->getChildren())
        if (auto* label = dynamic_cast<Label*>(child)) texts.push_back(label->getString());
    EXPECT_EQ(texts, std::vector<std::string>{"두 번째 소식"});
    EXPECT_EQ(toast->getChildrenCount(), 2u); // the one label and its one background

    frames(120); // 2.0 s on: the first message would have ended 0.8 s ago
    EXPECT_EQ(toast->getParent(), scene);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_GT(toast->getOpacity(), 0);
    // 120 + 15 = 135 frames are 2.25 s after the second message.
    frames(15); // past 2.2 s
    EXPECT_EQ(toast->getParent(), nullptr);
    EXPECT_FALSE(toast->isVisible());
}

// A long text wraps inside the screen with a margin on both sides, and the toast grows in height; a short one
// keeps its one line.
TEST_F(UiGameTest, AToastWrapsWithinTheScreenAndGrowsInHeight) {
    LayerToastMessage* toast = keep(LayerToastMessage::create());
    toast->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    toast->setPosition(270, 180);
    struct Case {
        const char* text;
        bool wraps;
    };
    for (const Case& c : {Case{"구매 성공", false},
                          Case{"닉네임은 2~8자의 한글, 영문, 숫자만 사용할 수 있으며 특수문자와 공백은 사용할 수 "
                               "없습니다.",
                               true},
                          Case{"알림을 받지 않으시면 훈련이 끝난 것을 알려드릴 수 없습니다. 설정에서 언제든지 다시 "
                               "켤 수 있습니다.",
                               true}}) {
        // No wait or close is needed between cases, since a new message replaces the one shown.
        toast->showMessage(c.text);
        Label* label = nullptr;
        Node* background = nullptr;
        for (Node* child : toast->getChildren()) {
            // The toast's two children are told apart by type: the one that is not a label is the
            // background.
            if (auto* l = dynamic_cast<Label*>(child))
                label = l;
            else
                background = child;
        }
        // Stops here if either child is missing, because both are dereferenced below.
        ASSERT_TRUE(label && background) << c.text;
        EXPECT_EQ(label->getLines().size() > 1, c.wraps) << c.text;
        const Rect box = background->getBoundingBox();
        // The bounding box is in the toast's coordinates, while the margins are measured on the
        // screen: on a width of 540 the background has to lie between 16 and 524.
        const Vec2 left = toast->convertToWorldSpace(Vec2(box.getMinX(), box.getMidY()));
        const Vec2 right = toast->convertToWorldSpace(Vec2(box.getMaxX(), box.getMidY()));
        EXPECT_GE(left.x, 16) << c.text;
        EXPECT_LE(right.x, 540 - 16) << c.text;
        // Comparing with the label's own height covers the growth: more lines make a taller label,
        // and the background has to keep up.
        EXPECT_GE(box.size.height, label->getContentSize().height) << c.text;
    }
}
