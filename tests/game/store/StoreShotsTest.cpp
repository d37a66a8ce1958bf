// Pictures for review, with the game's own tables from the reference server in this process: both tabs of the
// store, the item dialog, the two forms of the store dialog and the gold exchange mid-drag, drawn offscreen
// into shots/store under the build tree; each held to what it must show (ui/ShotChecks.h): the six items,
// the sold slot under its blind, the dialogs over the page, the booster tab's panels.
#include "StoreTest.h"

#include "ui/ShotChecks.h"

#include <filesystem>

#include "api/InProcessApiServer.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TextureCache.h"

using namespace engine;

namespace {

class StoreShots : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        app()->setApiHost("127.0.0.1", reference.port());
        Outcome done;
        app()->login(done.life, done.success(), done.failure(), done.update(), false);
        settle();
        ASSERT_EQ(done.successes, 1) << (done.failures.empty() ? "" : done.failures[0]);
        member()->setMemberGrade(2);
        member()->setAttendanceReward(1);
        user()->setIsShowAd(false);
        user()->setTutorialState(3);
        view = OffscreenView::create("store", Size(540, 960));
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
        Director::getInstance()->setOpenGLView(view);
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        reference.stop();
        StoreTest::TearDown();
        TextureCache::getInstance()->removeAllTextures();
    }
    bool shot(const std::string& name) {
        bool saved = false;
        std::filesystem::create_directories(RUNNER_STORE_SHOTS_DIR);
        view->requestCapture(std::string(RUNNER_STORE_SHOTS_DIR) + "/" + name + ".png",
                             [&saved](bool ok) { saved = ok; });
        frames(1);
        return saved;
    }
    InProcessApiServer reference;
    OffscreenView* view = nullptr;
};

} // namespace

TEST_F(StoreShots, BothTabsAndTheThreeDialogs) {
    srand48(5);
    // An offer with a bought slot, a grade-5 light and an item of each price type where the table has one.
    NodeStore* page = open();
    frames(31);
    (*user()->getListStoreEquipPurchase())[4] = true;
    page->initStore();
    frames(10);
    EXPECT_TRUE(shot("items"));
    // A price reads at 15 points or more, also where gold and gems share one button.
    int shared = 0;
    for (NodeStoreItem* item : page->getListStoreItem())
        for (int p = 0; p < 2; ++p) {
            engine::Sprite* button = item->getSpritePrice(p);
            if (!button || button->getChildren().empty()) continue;
            engine::Node* row = button->getChildren().at(0);
            int numbers = 0;
            for (engine::Node* piece : row->getChildren())
                if (auto* number = dynamic_cast<engine::Label*>(piece)) {
                    ++numbers;
                    const float points = number->getFontSize() * number->getScale() * row->getScale();
                    EXPECT_GE(points, 15) << number->getString();
                }
            if (numbers == 2) ++shared;
        }
    EXPECT_GT(shared, 0) << "the offer has an item priced in gold and gems at once";
    // Each slot shows its item; the bought one lies under its blind and its sold mark.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        NodeStoreItem* item = page->getListStoreItem().at(i);
        ASSERT_NE(item->getSpriteItem(), nullptr);
        if (i == 4) {
            EXPECT_GT(shots::shownShare(view, item->getSpriteSellCompelete(), 0), 0.6f);
        } else {
            EXPECT_GT(shots::shownShare(view, item->getSpriteItem()), 0.6f);
            EXPECT_GT(shots::shownShare(view, item->getSpriteBackGround()), 0.3f);
        }
    }

    NodeStoreItem* slot = page->getListStoreItem().at(0);
    touch(worldOf(slot));
    frames(20);
    ASSERT_EQ(menu->getLayerPopUpStoreItem()->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_TRUE(shot("item-dialog"));
    // Over the page: the dialog's panel and the slot's item in it; the slot itself under the blind.
    EXPECT_GT(shots::shownShare(view, menu->getLayerPopUpStoreItem()->getSpriteBackground()), 0.6f);
    EXPECT_GT(shots::shownShare(view, menu->getLayerPopUpStoreItem()->getSpriteBuyItem(), 0), 0.6f);
    EXPECT_LT(shots::shownShare(view, slot->getSpriteBackGround()), 0.2f);
    menu->getLayerPopUpStoreItem()->closePopUp();
    frames(20);

    // A shirt (its own icon picture) and a two-currency item in the dialog.
    for (int id : {54, 21}) {
        auto& equip = *db()->getMapEquipDB();
        if (!equip.contains(id)) continue;
        menu->getLayerPopUpStoreItem()->openPopUp(equip.at(id));
        frames(20);
        EXPECT_TRUE(shot("item-dialog-" + std::to_string(id)));
        menu->getLayerPopUpStoreItem()->closePopUp();
        frames(20);
    }

    // Gold and gems as two buttons side by side.
    menu->getLayerPopUpStoreItem()->openPopUp(equip(1, 1, 800, 7, 0));
    frames(20);
    EXPECT_TRUE(shot("item-dialog-two-prices"));
    menu->getLayerPopUpStoreItem()->closePopUp();
    frames(20);

    press(page->getNodeButtonRefreshItem());
    frames(20);
    EXPECT_TRUE(shot("refresh-dialog"));
    menu->getLayerPopUpStore()->closePopUp();
    frames(20);
    menu->getLayerPopUpStore()->openPopUp(LayerPopUpStore::kFormAdGold);
    frames(20);
    EXPECT_TRUE(shot("ad-dialog"));
    menu->getLayerPopUpStore()->closePopUp();
    frames(20);

    const int64_t now = GameManager::getInstance()->getCurrentServerTime();
    member()->setBoostBoosterStartTime(now - 10 * 60'000);
    member()->setBoostBoosterFinishTime(now + 20 * 60'000);
    touch(worldOf(page->getSpriteButtonUpgrade()));
    frames(31);
    EXPECT_TRUE(shot("upgrade"));
    // The booster tab: both boosters' panels on the tab panel, nothing of the offer.
    EXPECT_GT(shots::shownShare(view, page->getSpriteUpgradeBg1()), 0.6f);
    EXPECT_GT(shots::shownShare(view, page->getSpriteUpgradeBg2()), 0.6f);
    EXPECT_LT(shots::shownShare(view, page->getNodeButtonRefreshItem()->getSpriteButtonFrame()), 0.2f);

    LayerPopUpGoldChange* exchange = menu->getLayerPopUpGoldChange();
    exchange->openPopUp();
    frames(20);
    const Vec2 knob = worldOf(exchange->getSpriteGold());
    Director::getInstance()->handleTouch(EventTouch::Code::BEGAN, knob);
    Director::getInstance()->handleTouch(EventTouch::Code::MOVED, Vec2(300, knob.y));
    frames(2);
    EXPECT_TRUE(shot("gold-change"));
    Director::getInstance()->handleTouch(EventTouch::Code::ENDED, Vec2(300, knob.y));
    frames(2);
    EXPECT_TRUE(shot("gold-change-released"));
}
