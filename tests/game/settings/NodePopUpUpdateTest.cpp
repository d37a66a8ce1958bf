/*
 * Drives the update popup with touches and counted frames through its states: closed and hidden,
 * animating, then open. Opening hands it a message and a store address; a press on its button
 * passes that address to the recording host, which appends it to the fixture's list. Frame counts
 * matter, since the same tap has a different outcome before, during and after the opening
 * animation.
 */
#include "SettingsTest.h"

#include "engine/scene/Label.h"
#include "settings/NodePopUpUpdate.h"

using namespace engine;

namespace {

const char* const kMessage = "새로운 버전이 나왔습니다.\n스토어에서 업데이트 후 이용해 주세요.";
const char* const kStoreUrl = "https://play.google.com/store/apps/details?id=com.example.runner";

} // namespace

// The update popup as the title keeps it: made at start, centred on the screen, opened by the login's answer.
class NodePopUpUpdateTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        popup = keep(NodePopUpUpdate::create());
        popup->setPosition(270, 480);
        title->addChild(popup, kTitleZOrder);
    }
    NodePopUpUpdate* popup = nullptr;
};

TEST_F(NodePopUpUpdateTest, OpensWithTheServersMessageAndDropsASecondOpening) {
    EXPECT_EQ(popup->getPopUpState(), NodePopUpUpdate::kStateClosed);
    EXPECT_FALSE(popup->isVisible());

    // The caller's buffer is overwritten right after the call, so the address read back at the end
    // matches only if the popup took its own copy.
    std::string url = kStoreUrl;
    popup->openPopUp(kMessage, url.c_str());
    url = "changed by the caller afterwards";
    EXPECT_EQ(popup->getPopUpState(), NodePopUpUpdate::kStateAnimating);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_FLOAT_EQ(popup->getScale(), 0.8f);
    EXPECT_EQ(popup->getOpacity(), 0);
    // Three of the seven opening frames have run, so this second opening arrives mid-animation;
    // the third arrives once open. Both must leave the first message and address in place.
    frames(3);
    popup->openPopUp("다른 메시지", "https://elsewhere.example");
    frames(kOpeningFrames);
    EXPECT_EQ(popup->getPopUpState(), NodePopUpUpdate::kStateOpen);
    EXPECT_FLOAT_EQ(popup->getScale(), 1.0f);
    EXPECT_EQ(popup->getOpacity(), 255);
    // Centred: the 480 × 600 panel from (30, 180) to (510, 780).
    EXPECT_EQ(popup->convertToWorldSpace(Vec2::ZERO), Vec2(30, 180));
    EXPECT_EQ(popup->convertToWorldSpace(Vec2(480, 600)), Vec2(510, 780));
    popup->openPopUp("또 다른 메시지", "https://elsewhere.example");
    EXPECT_EQ(popup->getPopUpState(), NodePopUpUpdate::kStateOpen);
    EXPECT_EQ(popup->getLabelText()->getString(), kMessage);
    EXPECT_EQ(popup->getUpdateURL(), kStoreUrl);
    EXPECT_EQ(popup->getLabelTitle()->getString(), "게임이 업데이트 되었습니다");
}

// The button is pressed with its animation, so the browser opens a press later; the popup never closes.
TEST_F(NodePopUpUpdateTest, OnlyTheButtonAnswersAndOnlyOnceOpenAndNoTouchGetsThrough) {
    listenUnderEverything();
    tap(middleOf(popup->getNodeButtonUpdate()));
    EXPECT_EQ(touchesBelow, 1); // hidden: the title below still works

    touchesBelow = 0;
    popup->openPopUp(kMessage, kStoreUrl);
    frames(1);
    struct Case {
        const char* name;
        bool onButton;
        int framesBefore; // from the previous case
        std::vector<std::string> opened;
    };
    // The list of opened addresses is never cleared, so each case expects everything so far: none,
    // none, one, two. The first tap comes one frame into the seven-frame opening, when the button
    // is visible but must not answer.
    for (const Case& c : {
             Case{"the button while opening", true, 0, {}},
             Case{"the message", false, kOpeningFrames, {}},
             Case{"the button once open", true, 0, {kStoreUrl}},
             Case{"the button again", true, 30, {kStoreUrl, kStoreUrl}},
         }) {
        SCOPED_TRACE(c.name);
        frames(c.framesBefore);
        tap(c.onButton ? middleOf(popup->getNodeButtonUpdate()) : middleOf(popup->getLabelText()));
        frames(kPressFrames);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(touchesBelow, 0);
    }
    tap({5, 5}); // off the panel
    frames(60);
    EXPECT_EQ(touchesBelow, 0);
    EXPECT_EQ(popup->getPopUpState(), NodePopUpUpdate::kStateOpen);
    EXPECT_TRUE(popup->isVisible());
}
