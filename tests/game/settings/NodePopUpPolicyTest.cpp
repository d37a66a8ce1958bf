/*
 * Drives the two-consent popup as the title uses it, from building to its destruction. A tick
 * flips one of two agreement flags, and the tick that makes both true hides the popup, records the
 * agreement in the user data and in policyData.dat, shows a toast, runs the continuation given to
 * openPopUp and takes the popup off the title. Buttons answer only after the opening, so tests let
 * the opening frames pass before ticking. The popup swallows touches from its opening until it
 * closes, which the tests measure by counting the touches that reach a listener underneath.
 */
#include "SettingsTest.h"

#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "settings/NodeListItemPolicy.h"
#include "settings/NodePopUpPolicy.h"
#include "ui/ScrollListView.h"

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace engine;

namespace {

// As long as real terms: many articles of a few wrapped lines each.
std::string longTerms(int articles) {
    // Each article starts with its own number and ends with a line break, so the label starts a
    // new line for each one and wraps the rest.
    std::string text;
    for (int i = 1; i <= articles; ++i)
        text += "제" + std::to_string(i) +
                "조 (목적) 이 약관은 회사가 제공하는 게임 서비스의 이용과 관련하여 회사와 회원의 권리, 의무 및 "
                "책임사항을 규정함을 목적으로 합니다.\n";
    return text;
}

} // namespace

class NodePopUpPolicyTest : public SettingsTest {
protected:
    // Created and opened the way the title does it; kept, so it can be read after it has removed itself.
    NodePopUpPolicy* open(const std::string& tos = "서비스 이용약관", const std::string& top = "개인정보 처리방침") {
        // The extra hold matters for the tests that read flags, sprites and button positions after
        // the popup has closed and left the title.
        NodePopUpPolicy* popup = keep(NodePopUpPolicy::create(tos.c_str(), top.c_str()));
        popup->setPosition(NodePopUpPolicy::kCentredOrigin);
        title->addChild(popup, kTitleZOrder);
        popup->openPopUp([this, popup] {
            ++continuations;
            // Notes whether the popup was already hidden when it handed control back, which cannot
            // be told once the closing is over.
            hiddenAtContinuation = !popup->isVisible();
        });
        // Without this wait the popup would still be opening and would ignore the ticks that
        // follow.
        frames(kOpeningFrames);
        return popup;
    }
    static void tick(NodeButton* button) { tap(middleOf(button)); }
    // A missing file gives an empty vector, since a stream that failed to open yields no bytes; so
    // an empty result means that no agreement was written.
    std::vector<uint8_t> policyFile() const {
        std::ifstream in(file("policyData.dat"), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    int continuations = 0;
    bool hiddenAtContinuation = false;
};

TEST_F(NodePopUpPolicyTest, BuiltHiddenWithTheFrameCoveringTheScreenOnceCentred) {
    // A null text is accepted and read back as an empty string.
    NodePopUpPolicy* popup = keep(NodePopUpPolicy::create("a", nullptr));
    popup->setPosition(NodePopUpPolicy::kCentredOrigin);
    title->addChild(popup, kTitleZOrder);
    EXPECT_EQ(popup->getPopUpState(), NodePopUpPolicy::kStateClosed);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(popup->getTermsTextTop(), "");

    popup->openPopUp(nullptr);
    // Positions are measured only after the opening, when the scale is back to 1; during it the
    // frame would not yet span the screen.
    frames(kOpeningFrames);
    EXPECT_EQ(popup->getPopUpState(), NodePopUpPolicy::kStateOpen);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
    EXPECT_EQ(popup->getOpacity(), 255);
    Sprite* frame = popup->getSpriteTerms();
    EXPECT_EQ(frame->convertToWorldSpace(Vec2::ZERO), Vec2::ZERO);
    EXPECT_EQ(frame->convertToWorldSpace(Vec2(540, 960)), Vec2(540, 960));
    // Each agree button sits on the frame below its pane, clear of it.
    for (auto [pane, button] : {std::pair{popup->getScrollListViewTos(), popup->getNodeButtonTos()},
                                std::pair{popup->getScrollListViewTop(), popup->getNodeButtonTop()}}) {
        // The content size ignores scale, so these boxes match the screen only because the scale
        // was found to be 1 above.
        Rect paneBox(pane->convertToWorldSpace(Vec2::ZERO), pane->getContentSize());
        Rect buttonBox(button->convertToWorldSpace(Vec2::ZERO), button->getContentSize());
        EXPECT_LT(buttonBox.getMaxY(), paneBox.getMinY());
        EXPECT_GT(buttonBox.getMinY(), 0);
    }
}

// Every touch on an agree button ticks at once (no press delay); the popup closes on the tick that makes both.
TEST_F(NodePopUpPolicyTest, TicksDecideWhetherThePopupClosesAndRecordsTheAgreement) {
    struct Case {
        const char* name;
        std::vector<int> ticks; // NodePopUpPolicy::kTos or kTop, one touch each
        // The flags expected after the last tick, and whether the popup closed. An even number of
        // ticks leaves a flag false, an odd number leaves it true.
        bool tos, top, closes;
    };
    const int tos = NodePopUpPolicy::kTos, top = NodePopUpPolicy::kTop;
    listenUnderEverything();
    for (const Case& c : {
             Case{"terms of service only", {tos}, true, false, false},
             Case{"privacy only", {top}, false, true, false},
             Case{"terms of service twice", {tos, tos}, false, false, false},
             Case{"privacy twice", {top, top}, false, false, false},
             Case{"terms of service twice, then privacy", {tos, tos, top}, false, true, false},
             Case{"terms of service, then privacy", {tos, top}, true, true, true},
             Case{"privacy, then terms of service", {top, tos}, true, true, true},
             Case{"untick, tick again, then privacy", {tos, tos, tos, top}, true, true, true},
         }) {
        SCOPED_TRACE(c.name);
        // The agreement outlives the popup in both the session state and the file, so both are
        // cleared before each case; otherwise a case that closes would make a later one look
        // agreed.
        UserData::resetInstanceForTests();
        std::filesystem::remove(file("policyData.dat"));
        continuations = 0;
        hiddenAtContinuation = false;
        touchesBelow = 0;
        NodePopUpPolicy* popup = open();

        for (int which : c.ticks) {
            // Checked before a frame runs, so the flag must flip within the touch itself. For
            // three ticks of the terms and one of privacy, the terms go true, false, true, and
            // only the fourth touch closes the popup.
            bool before = which == tos ? popup->getIsAgreeTos() : popup->getIsAgreeTop();
            tick(which == tos ? popup->getNodeButtonTos() : popup->getNodeButtonTop());
            EXPECT_NE(which == tos ? popup->getIsAgreeTos() : popup->getIsAgreeTop(), before);
            frames(1);
        }
        // Gives a popup that should stay open time to show a late closing.
        frames(30);
        EXPECT_EQ(popup->getIsAgreeTos(), c.tos);
        EXPECT_EQ(popup->getIsAgreeTop(), c.top);
        EXPECT_EQ(popup->getSpriteTosCheck()->isVisible(), c.tos);
        EXPECT_EQ(popup->getSpriteTopCheck()->isVisible(), c.top);
        // Every tick so far, the closing one included, was swallowed by the popup.
        EXPECT_EQ(touchesBelow, 0);

        EXPECT_EQ(popup->getPopUpState(), c.closes ? NodePopUpPolicy::kStateClosed : NodePopUpPolicy::kStateOpen);
        EXPECT_EQ(popup->getParent(), c.closes ? nullptr : title);
        EXPECT_EQ(popup->isVisible(), !c.closes);
        EXPECT_EQ(UserData::getInstance()->getIsAgreePolicy(), c.closes);
        // The file holds a single byte of 1 after an agreement and is not written for a single
        // consent.
        EXPECT_EQ(policyFile(), c.closes ? std::vector<uint8_t>{1} : std::vector<uint8_t>{});
        EXPECT_EQ(toast->getParent() != nullptr, c.closes);
        EXPECT_EQ(continuations, c.closes ? 1 : 0);

        if (c.closes) {
            EXPECT_EQ(toast->getLabelMessage()->getString(), "푸시알람 메세지 수신 동의에 동의하셨습니다.");
            EXPECT_TRUE(hiddenAtContinuation);
            // Gone for good: where its buttons were, touches reach the screen below, and nothing runs again.
            tick(popup->getNodeButtonTos());
            // The buttons of the kept popup still tell where they were, so these two taps must
            // both reach the listener below.
            tick(popup->getNodeButtonTop());
            frames(1);
            EXPECT_EQ(touchesBelow, 2);
            EXPECT_EQ(continuations, 1);
        } else {
            // A popup that stayed open has to be removed by hand, or the next case would open a
            // second one over it.
            popup->removeFromParent();
        }
        // The toast is shared by all the cases; it is stopped and detached so that its parent
        // again tells whether the next case showed it.
        toast->stopAllActions();
        if (toast->getParent()) toast->removeFromParent();
    }
}

TEST_F(NodePopUpPolicyTest, OpeningWhileOpeningOrOpenIsDropped) {
    struct Case {
        int framesBefore; // after the first openPopUp
        int state;
    };
    // The second call comes in the same frame, midway through the opening, and after it is done.
    for (Case c : {Case{0, NodePopUpPolicy::kStateAnimating}, Case{3, NodePopUpPolicy::kStateAnimating},
                   Case{kOpeningFrames, NodePopUpPolicy::kStateOpen}}) {
        SCOPED_TRACE(testing::Message() << c.framesBefore << " frames after the first opening");
        // Both continuations append here, so the final text shows which ran and how often: a
        // replaced one would give "second", a doubled one "firstfirst".
        std::string ran;
        NodePopUpPolicy* popup = keep(NodePopUpPolicy::create("a", "b"));
        title->addChild(popup, kTitleZOrder);
        popup->openPopUp([&ran] { ran += "first"; });
        frames(c.framesBefore);
        ASSERT_EQ(popup->getPopUpState(), c.state);
        // Taken just before the second call with no frame in between, so a restarted opening would
        // show as a jump in scale or opacity.
        const float scale = popup->getScale();
        const uint8_t opacity = popup->getOpacity();

        popup->openPopUp([&ran] { ran += "second"; });
        EXPECT_EQ(popup->getPopUpState(), c.state);
        EXPECT_FLOAT_EQ(popup->getScale(), scale);
        EXPECT_EQ(popup->getOpacity(), opacity);

        frames(kOpeningFrames);
        EXPECT_EQ(popup->getPopUpState(), NodePopUpPolicy::kStateOpen);
        // The callbacks are called directly, since this popup was never moved to the centred
        // position and the test is not about touches.
        popup->callBackButtonCheckBox(NodePopUpPolicy::kTos);
        popup->callBackButtonCheckBox(NodePopUpPolicy::kTop);
        frames(1);
        EXPECT_EQ(ran, "first");
        EXPECT_EQ(popup->getParent(), nullptr);
    }
}

TEST_F(NodePopUpPolicyTest, TouchesAreSwallowedWhileShownAndReachTheScreenBelowOnceClosed) {
    listenUnderEverything();
    NodePopUpPolicy* popup = keep(NodePopUpPolicy::create(longTerms(30).c_str(), "개인정보"));
    popup->setPosition(NodePopUpPolicy::kCentredOrigin);
    title->addChild(popup, kTitleZOrder);
    struct Point {
        const char* name;
        Vec2 at;
    };
    // Spots that miss both agree buttons, two of them inside the scrolling panes, which have touch
    // listeners of their own.
    const Point outside[] = {{"the frame's top", {270, 900}},
                             {"between the panes", {270, 450}},
                             {"a corner", {2, 2}},
                             {"the terms pane", {270, 700}},
                             {"the privacy pane", {270, 260}}};
    auto tapAll = [&] {
        for (const Point& p : outside) {
            SCOPED_TRACE(p.name);
            tap(p.at);
        }
    };

    // A hidden popup must not block the title, so all five taps go through.
    tapAll(); // built, still hidden
    EXPECT_EQ(touchesBelow, static_cast<int>(std::size(outside)));

    touchesBelow = 0;
    popup->openPopUp(nullptr);
    // One frame into the opening the popup is shown but not ready: it already swallows touches
    // while its buttons do nothing.
    frames(1);
    tapAll();
    tick(popup->getNodeButtonTos()); // opening: the buttons do not answer yet
    EXPECT_FALSE(popup->getIsAgreeTos());
    frames(kOpeningFrames);
    tapAll();
    // Covers the five taps and one tick during the opening as well as the five taps once open.
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_FALSE(popup->getIsAgreeTos());
    EXPECT_FALSE(popup->getIsAgreeTop());

    tick(popup->getNodeButtonTos());
    tick(popup->getNodeButtonTop());
    frames(1);
    ASSERT_EQ(popup->getPopUpState(), NodePopUpPolicy::kStateClosed);
    // The test still holds the popup, so its listener can be asked directly whether it has stopped
    // swallowing.
    EXPECT_FALSE(popup->getTouchListener()->isSwallowTouches());
    tapAll();
    // The count was not reset before the two closing ticks, so exactly five also shows that those
    // ticks did not leak through.
    EXPECT_EQ(touchesBelow, static_cast<int>(std::size(outside)));
}

// 30 articles of two to three lines each run far past the 247 points of the pane.
TEST_F(NodePopUpPolicyTest, ALongTermsTextScrollsInsideItsPane) {
    NodePopUpPolicy* popup = open(longTerms(30));
    ScrollListView* pane = popup->getScrollListViewTos();
    NodeListItemPolicy* entry = popup->getNodeListItemPolicyTos();
    Label* label = entry->getLabelMessage();

    // The pane spans 592 to 839 in height, which is where the top and bottom checks below get
    // their numbers.
    EXPECT_EQ(pane->convertToWorldSpace(Vec2::ZERO), Vec2(48, 592));
    EXPECT_EQ(pane->getContentSize(), Size(445, 247));
    EXPECT_GT(label->getLines().size(), 60u);
    // The entry grows with its wrapped label, and the scrolled area must be as tall as the entry
    // for the last line to be reachable.
    EXPECT_EQ(entry->getContentSize(), Size(445, label->getContentSize().height));
    const float height = entry->getContentSize().height;
    ASSERT_GT(height, 1000);
    EXPECT_FLOAT_EQ(pane->getInnerContainerSize().height, height);
    // The first line shows at the pane's top.
    EXPECT_FLOAT_EQ(entry->convertToWorldSpace(Vec2(0, height)).y, 592 + 247);

    // The drag starts inside the pane and rises 200 points in ten steps, with a frame after each
    // for the pane to follow.
    press({270, 620});
    for (float y = 640; y <= 820; y += 20) {
        moveTo({270, y});
        frames(1);
    }
    // At the top of the text the container sits at 247 - height, for example -753 for a height of
    // 1000. The limit of 150 leaves room for part of the 200 points not to count as scrolling.
    EXPECT_GT(pane->getInnerContainerPosition().y - (247 - height), 150); // the text went up with the finger
    release({270, 820});
    // Lets any movement left over from the drag run out before the jump to the end.
    frames(120);

    pane->jumpToBottom();
    frames(1);
    // At the end the last line rests on the pane's bottom edge.
    EXPECT_FLOAT_EQ(entry->convertToWorldSpace(Vec2::ZERO).y, 592);
    EXPECT_EQ(popup->getPopUpState(), NodePopUpPolicy::kStateOpen);
    // Dragging across the terms must count neither as a tick nor as a reason to close.
    EXPECT_FALSE(popup->getIsAgreeTos());
}

// The title's continuation builds on the title from inside the popup's closing, then the popup removes itself
// and, with no one else holding it, is destroyed: its listeners (its own and its panes') are gone.
TEST_F(NodePopUpPolicyTest, TheContinuationMayBuildOnTheTitleAndThePopupGoesAfterwards) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    // Taken before the popup exists, as the level the count must return to once both popups are
    // gone.
    const size_t listenersBefore = dispatcher->getListenerCount();
    Node* added = nullptr;
    NodePopUpPolicy* next = nullptr;

    // Not kept, unlike in the other tests, so that leaving the title really destroys it.
    NodePopUpPolicy* popup = NodePopUpPolicy::create("a", "b");
    popup->setPosition(NodePopUpPolicy::kCentredOrigin);
    title->addChild(popup, kTitleZOrder);
    // The locals captured by reference are still alive when this runs, as the closing happens
    // within the test.
    popup->openPopUp([&] {
        added = Node::create();
        title->addChild(added, 5);
        added->runAction(MoveTo::create(0.1f, Vec2(100, 0)));
        next = NodePopUpPolicy::create("다시", "다시"); // the title makes a new one when it needs one
        title->addChild(next, kTitleZOrder);
        next->openPopUp(nullptr);
    });
    frames(kOpeningFrames);
    // Shows that an open popup does register listeners; without this the equal counts at the end
    // would prove nothing.
    EXPECT_GT(dispatcher->getListenerCount(), listenersBefore);
    popup->callBackButtonCheckBox(NodePopUpPolicy::kTop);
    // This tick closes the popup, which may be destroyed from here on, so its pointer is not used
    // again.
    popup->callBackButtonCheckBox(NodePopUpPolicy::kTos);
    frames(kOpeningFrames + 1); // what the continuation started runs from the next frame on

    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->getParent(), title);
    // Arriving at the target shows that an action started inside the closing keeps running after
    // the first popup is gone.
    EXPECT_EQ(added->getPosition(), Vec2(100, 0));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getPopUpState(), NodePopUpPolicy::kStateOpen);
    ASSERT_EQ(title->getChildrenCount(), 2u); // the added node and the new popup; the first one left
    next->removeFromParent();
    // One more frame lets the removal finish before the listeners are counted.
    frames(1);
    EXPECT_EQ(dispatcher->getListenerCount(), listenersBefore);
}
