// Pictures for review, drawn offscreen into shots/giftbox under the build tree: the gift tab with a mail of
// every kind and empty, and the medal box closed, bursting, and showing its contents with and without an item;
// each held to what it must show (ui/ShotChecks.h).
#include "GiftBoxTest.h"

#include "rewards/NodeListItemGiftBox.h"
#include "ui/ShotChecks.h"

#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

#include <filesystem>

using namespace engine;

namespace {

class GiftBoxShots : public GiftBoxTest {
protected:
    // The view has the same size as the design resolution, so a world point is one pixel of the
    // picture. A failed assertion here makes the test framework skip the test body.
    void SetUp() override {
        GiftBoxTest::SetUp();
        view = OffscreenView::create("giftbox", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
        std::filesystem::create_directories(RUNNER_GIFTBOX_SHOTS_DIR);
    }
    void TearDown() override {
        GiftBoxTest::TearDown();
        // The cache is a singleton that outlives the test; without this its textures would carry
        // over to the next test, which creates its own view.
        TextureCache::getInstance()->removeAllTextures();
    }
    // Draws one more frame and saves it.
    bool shot(const std::string& name) {
        // The callback writes to this local, so it has to run within the single frame below; if it
        // does not, or the save fails, the result is false.
        bool saved = false;
        view->requestCapture(std::string(RUNNER_GIFTBOX_SHOTS_DIR) + "/" + name + ".png",
                             [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    OffscreenView* view = nullptr;
};

} // namespace

TEST_F(GiftBoxShots, TheGiftTabWithMailsAndEmpty) {
    member()->setGoldMedalCount(9);
    member()->setSilverMedalCount(12);
    member()->setBronzeMedalCount(3);
    const std::string mails = "[" + mail(1, 0, 5000) + "," + mail(2, 1, 30, 0, 123456789, "친구가 보낸 보석입니다") +
                              "," + mail(3, 2, 1, 3) + "," + mail(4, 3, 1, 0, -1, "완주실패보상룰렛", 1) + "," +
                              mail(5, 4, 12) + "," + mail(6, 2, 54, 1, -1, "출석 보상", 29) + "]";
    NodeGiftBox* page = open(mails);
    frames(20);
    EXPECT_TRUE(shot("gift-mails"));
    // The rows in view show their frames and gifts; the words for an empty box do not show.
    int rowsSeen = 0;
    for (ListItem* item : page->getScrollListView()->getVectorListItem()) {
        auto* row = static_cast<NodeListItemGiftBox*>(item);
        const Vec2 middle =
            row->convertToWorldSpace(Vec2(row->getContentSize().width / 2, row->getContentSize().height / 2));
        if (middle.y < 60 || middle.y > 330) continue; // outside the list's window (20, 17, 462, 314)
        ++rowsSeen;
        EXPECT_GT(shots::shownShare(view, row->getSpriteBackground()), 0.5f);
        EXPECT_GT(shots::shownShare(view, row->getSpriteGift()), 0.5f);
    }
    EXPECT_GE(rowsSeen, 2);
    EXPECT_FALSE(page->getLabelEmpty()->isVisible());
    // Scrolled to the end of the list.
    page->getScrollListView()->jumpToBottom();
    frames(1);
    EXPECT_TRUE(shot("gift-mails-end"));

    member()->setGoldMedalCount(0);
    member()->setSilverMedalCount(0);
    member()->setReserveTime1(GameManager::getInstance()->getCurrentServerTime() - kCoolDown / 3);
    server.setAnswer(R"({"resultCode":1,"resultMessage":"","listMemberMail":[]})");
    page->initGiftBox();
    settle();
    frames(31);
    EXPECT_TRUE(shot("gift-empty"));
    EXPECT_TRUE(page->getLabelEmpty()->isVisible());
    EXPECT_GT(shots::shownShare(view, page->getSpriteBackground()), 0.5f);
}

TEST_F(GiftBoxShots, TheMedalBoxAtItsStages) {
    NodeGiftBox* page = open();
    LayerPopUpMedalBox* box = medalBox();
    for (const int equipID : {1, -1}) {
        user()->setMedalBoxGold(4500);
        user()->setMedalBoxCash(15);
        user()->setMedalBoxTrainingTicket(4);
        user()->setMedalBoxEquipID(equipID);
        box->openPopUp(equipID > 0 ? NodeGiftBox::kBoxGold : NodeGiftBox::kBoxRandom);
        frames(kOpeningFrames);
        if (equipID > 0) {
            EXPECT_TRUE(shot("medalbox-closed"));
            // The closed box under its cover, on the popup's stage over the page.
            EXPECT_GT(shots::shownShare(view, box->getSpriteBoxCover()), 0.8f);
            EXPECT_LT(shots::shownShare(view, page->getSpriteBox(NodeGiftBox::kBoxGold)), 0.2f);
        }
        touch(worldOf(box->getSpriteBox()) + Vec2(0, 100));
        if (equipID > 0) {
            frames(30);
            EXPECT_TRUE(shot("medalbox-shake"));
            frames(38);
            EXPECT_TRUE(shot("medalbox-burst"));
            frames(130);
        } else {
            frames(200);
        }
        EXPECT_TRUE(shot(equipID > 0 ? "medalbox-item" : "medalbox-no-item"));
        // Every content risen into view over the stage.
        for (int n = 1; n <= (equipID > 0 ? 4 : 3); ++n)
            EXPECT_GT(shots::shownShare(view, box->getSpriteItem(n), n == 4 ? 0 : 1), 0.6f) << n;
        box->closePopUp();
        frames(kOpeningFrames);
    }
}
