// The medal box popup over the gift tab: its stages in time, the contents with and without an item, which
// touches it takes, a second opening while it is open, and each opening starting again from the closed box.
#include "GiftBoxTest.h"

#include "engine/scene/Layer.h"

using engine::Vec2;

namespace {

// Frames from the touch on the closed box: the shake (1 s), the burst (0.3 s) and the light (0.2 s) come
// before the contents, which take 0.3 s each; the close button shows 0.5 s after the end.
constexpr int kBurstMidFrames = 66;   // 1.1 s
constexpr int kLightFrames = 84;      // 1.4 s
constexpr int kThreeItemsEnd = 153;   // 2.55 s: past the end with three items (2.4 s), short of four (2.7 s)
constexpr int kFourItemsEnd = 171;    // 2.85 s
constexpr int kThreeItemsClose = 183; // 3.05 s: past the close button with three items (2.9 s), not four (3.2 s)
constexpr int kFourItemsClose = 198;  // 3.3 s

class MedalBoxTest : public GiftBoxTest {
protected:
    void SetUp() override {
        GiftBoxTest::SetUp();
        page = open();
    }
    // Runs `n` frames counted from the touch that started the opening.
    void until(int n) {
        frames(n - elapsed);
        elapsed = n;
    }
    void startOpening() {
        touch(worldOf(medalBox()->getSpriteBox()) + Vec2(0, 100));
        elapsed = 0;
    }
    // Where a touch that got through would reach the gift tab: its gold box, which has no medals to open.
    Vec2 pageUnderneath() const { return worldOf(page->getSpriteBox(NodeGiftBox::kBoxGold)); }

    NodeGiftBox* page = nullptr;
    int elapsed = 0;
};

} // namespace

TEST_F(MedalBoxTest, TheStagesOfTheOpeningWithTheContentsCentred) {
    struct Case {
        const char* name;
        int gold, cash, tickets, equipID;
        std::vector<float> xs;
        std::vector<std::string> captions;
    };
    const Case cases[] = {
        {"no item", 1234, 12, 3, -1, {150, 270, 390}, {"1234골드", "12보석", "훈련권 X3"}},
        {"an item", 5000, 1, 2, 1, {90, 210, 330, 450}, {"5000골드", "1보석", "훈련권 X2", "야구 모자"}},
        {"zero values", 0, 0, 0, -1, {150, 270, 390}, {"0골드", "0보석", "훈련권 X0"}},
        {"an item the table does not know", 300, 1, 0, 999, {150, 270, 390}, {"300골드", "1보석", "훈련권 X0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool item = c.xs.size() == 4;
        user()->setMedalBoxGold(c.gold);
        user()->setMedalBoxCash(c.cash);
        user()->setMedalBoxTrainingTicket(c.tickets);
        user()->setMedalBoxEquipID(c.equipID);
        LayerPopUpMedalBox* box = medalBox();
        box->openPopUp(NodeGiftBox::kBoxSilver);
        frames(kOpeningFrames);
        ASSERT_EQ(box->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(box->getMedalBoxState(), LayerPopUpMedalBox::kStateWaiting);
        EXPECT_EQ(box->getSpriteBox()->getFileName(), "sprite/medalbox_2.png");
        EXPECT_EQ(box->getSpriteBoxCover()->getFileName(), "sprite/medalbox_cover_2.png");
        EXPECT_TRUE(box->getSpriteBoxCover()->isVisible());
        EXPECT_FALSE(box->getNodeButtonClose()->isVisible());
        for (int n = 1; n <= 4; ++n) EXPECT_EQ(box->getSpriteItem(n)->getOpacity(), 0);

        // Beside the box: swallowed, and nothing starts.
        touch(Vec2(270, 800));
        touch(pageUnderneath());
        frames(1);
        EXPECT_EQ(box->getMedalBoxState(), LayerPopUpMedalBox::kStateWaiting);
        EXPECT_EQ(toastText(), "(none)");

        startOpening();
        EXPECT_EQ(box->getMedalBoxState(), LayerPopUpMedalBox::kStateOpening);
        until(30);
        // While it opens, the box, the close button's place and the page underneath all do nothing.
        touch(worldOf(box->getSpriteBox()) + Vec2(0, 100));
        touch(worldOf(box->getNodeButtonClose()));
        touch(pageUnderneath());
        EXPECT_EQ(box->getMedalBoxState(), LayerPopUpMedalBox::kStateOpening);
        EXPECT_LT(box->getSpriteBox()->getScaleY(), 0.85f); // squashed halfway through the shake

        until(kBurstMidFrames);
        EXPECT_TRUE(box->getSpriteLightCircle()->isVisible());
        EXPECT_GT(box->getSpriteLightCircle()->getScale(), 1);
        EXPECT_TRUE(box->getSpriteBoxCover()->isVisible());
        until(kLightFrames);
        EXPECT_FALSE(box->getSpriteLightCircle()->isVisible());
        EXPECT_FALSE(box->getSpriteBoxCover()->isVisible()); // the box stands open
        EXPECT_GT(box->getSpriteBoxLight()->getOpacity(), 0);

        member()->setGold(777); // as the answer had it
        until(kThreeItemsEnd);
        EXPECT_EQ(box->getMedalBoxState(), item ? LayerPopUpMedalBox::kStateOpening : LayerPopUpMedalBox::kStateShown);
        until(kFourItemsEnd);
        EXPECT_EQ(box->getMedalBoxState(), LayerPopUpMedalBox::kStateShown);
        EXPECT_EQ(menu->getLabelGold()->getString(), "777");
        EXPECT_EQ(box->getIsShowItem(), item);
        for (size_t i = 0; i < c.xs.size(); ++i) {
            const int n = static_cast<int>(i) + 1;
            SCOPED_TRACE(n);
            EXPECT_EQ(box->getSpriteItem(n)->getPosition(), Vec2(c.xs[i], 700));
            EXPECT_EQ(box->getSpriteItem(n)->getOpacity(), 255);
            EXPECT_TRUE(box->getSpriteItemLight(n)->isVisible());
            EXPECT_EQ(box->getLabelItemDesc(n)->getPosition(), Vec2(c.xs[i], 630));
            EXPECT_EQ(box->getLabelItemDesc(n)->getString(), c.captions[i]);
        }
        if (!item) {
            EXPECT_FALSE(box->getSpriteItemLight(4)->isVisible());
            EXPECT_EQ(box->getSpriteItem(4)->getOpacity(), 0);
        } else {
            EXPECT_EQ(box->getSpriteItem(4)->getFileName(), "sprite/character/1.png");
            EXPECT_EQ(box->getSpriteItem(4)->getAnchorPoint(), db()->getMapEquipDB()->at(1)->getCenterOfTexture());
        }
        // The box is back where it stood.
        EXPECT_EQ(box->getSpriteBox()->getPosition(), Vec2(270, 340));
        EXPECT_FLOAT_EQ(box->getSpriteBox()->getScaleX(), 1);
        EXPECT_FLOAT_EQ(box->getSpriteBox()->getScaleY(), 1);

        until(kThreeItemsClose);
        EXPECT_EQ(box->getNodeButtonClose()->isVisible(), !item);
        until(kFourItemsClose);
        ASSERT_TRUE(box->getNodeButtonClose()->isVisible());
        EXPECT_FLOAT_EQ(box->getNodeButtonClose()->getScale(), 1);

        // Shown: a touch off the button closes nothing; the button closes it, and then the page hears again.
        touch(Vec2(270, 800));
        frames(kPressFrames);
        EXPECT_EQ(box->getState(), LayerPopUpBase::kStateOpen);
        touch(worldOf(box->getNodeButtonClose()));
        frames(kPressFrames + kOpeningFrames);
        EXPECT_EQ(box->getState(), LayerPopUpBase::kStateClosed);
        EXPECT_EQ(box->getParent(), nullptr);
        EXPECT_EQ(toastText(), "(none)");
        touch(pageUnderneath());
        frames(1);
        EXPECT_EQ(toastText(), "금메달이 부족합니다.");
        frames(150);
    }
}

TEST_F(MedalBoxTest, ASecondOpeningWhileOpenIsIgnored) {
    user()->setMedalBoxEquipID(-1);
    LayerPopUpMedalBox* box = medalBox();
    box->openPopUp(NodeGiftBox::kBoxGold);
    box->openPopUp(NodeGiftBox::kBoxRandom); // the same frame
    frames(kOpeningFrames);
    EXPECT_EQ(box->getSpriteBox()->getFileName(), "sprite/medalbox_1.png");
    startOpening();
    until(kBurstMidFrames);
    box->openPopUp(NodeGiftBox::kBoxBronze);
    EXPECT_EQ(box->getSpriteBox()->getFileName(), "sprite/medalbox_1.png");
    EXPECT_EQ(box->getMedalBoxState(), LayerPopUpMedalBox::kStateOpening);
    until(kThreeItemsEnd);
    EXPECT_EQ(box->getMedalBoxState(), LayerPopUpMedalBox::kStateShown);
}

// While the closed box waits, a line under it asks for the touch; the touch takes it away for the rest of the
// opening, and the next opening brings it back.
TEST_F(MedalBoxTest, AHintAsksForTheTouchUntilTheBoxOpens) {
    LayerPopUpMedalBox* box = medalBox();
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        box->openPopUp(NodeGiftBox::kBoxGold);
        frames(kOpeningFrames);
        engine::Label* hint = box->getLabelHint();
        ASSERT_NE(hint, nullptr);
        EXPECT_TRUE(hint->isVisible());
        EXPECT_GT(hint->getOpacity(), 0);
        EXPECT_EQ(hint->getString(), "상자를 터치해서 열어보세요!");
        EXPECT_LT(worldOf(hint).y, worldOf(box->getSpriteBox()).y); // under the box
        startOpening();
        frames(1);
        EXPECT_FALSE(hint->isVisible());
        until(kFourItemsClose + 5);
        ASSERT_TRUE(box->getNodeButtonClose()->isVisible());
        EXPECT_FALSE(hint->isVisible());
        box->closePopUp();
        frames(20);
        ASSERT_EQ(box->getState(), LayerPopUpBase::kStateClosed);
    }
}
