// The character tab against the reference API server in this process: a new member buys one item with gold and
// one with gems from the detail panel, then wears one.
#include "ShopTest.h"

#include "api/InProcessApiServer.h"

namespace {

class ShopServerTest : public ShopTest {
protected:
    void SetUp() override {
        ShopTest::SetUp();
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        app()->setApiHost("127.0.0.1", reference.port());
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        reference.stop();
        ShopTest::TearDown();
    }
    void login() {
        Outcome done;
        app()->login(done.life, done.success(), done.failure(), done.update(), false);
        settle();
        ASSERT_EQ(done.successes, 1) << (done.failures.empty() ? "" : done.failures[0]);
        // Shown the menu as one past the tutorial: its overlay would take the first touch.
        member()->setMemberGrade(2);
        member()->setAttendanceReward(1);
        user()->setIsShowAd(false);
        user()->setTutorialState(3);
    }
    // Buys what the panel shows with its one visible buy button, through the confirmation.
    void buyShown(NodeShop* shop, NodeButton* button) {
        ASSERT_TRUE(button->isVisible());
        press(button);
        frames(15);
        ASSERT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen);
        press(dialog()->getNodeButton1());
        frames(15);
        settle();
        frames(2);
        (void)shop;
    }

    InProcessApiServer reference;
};

} // namespace

TEST_F(ShopServerTest, BuyingWithGoldAndWithGemsChangesTheMoneyAndWhatIsOwned) {
    login();
    const int64_t gold = member()->getGold();
    const int cash = member()->getCash();
    NodeShop* shop = open();
    ObjectEquipDB* plaster = db()->getMapEquipDB()->at(3); // 800 gold
    ObjectEquipDB* scarf = db()->getMapEquipDB()->at(27);  // 25 gems
    ASSERT_TRUE(plaster && scarf);
    ASSERT_FALSE(plaster->isHaveItem());
    ASSERT_FALSE(scarf->isHaveItem());
    ASSERT_GE(gold, plaster->getPriceGold());
    ASSERT_GE(cash, scarf->getPriceCash());

    shop->updateBuyItemInfo(plaster);
    buyShown(shop, shop->getNodeButtonBuyGold());
    EXPECT_TRUE(plaster->isHaveItem());
    EXPECT_EQ(member()->getGold(), gold - 800);
    EXPECT_EQ(member()->getCash(), cash);
    EXPECT_EQ(toastText(), "구매 완료");
    // Now owned, in the open category's list and chosen in the panel, ready to wear.
    EXPECT_NE(shop->findListItem(3), nullptr);
    EXPECT_EQ(shop->getLabelBuyItemName()->getString(), "반창고");
    EXPECT_EQ(shop->getEquipState(), NodeShop::kStateCanEquip);
    EXPECT_TRUE(shop->getNodeButtonUpgrade()->isVisible());
    frames(120);

    shop->updateBuyItemInfo(db()->getMapEquipDB()->at(27));
    buyShown(shop, shop->getNodeButtonBuyCash());
    EXPECT_TRUE(db()->getMapEquipDB()->at(27)->isHaveItem());
    EXPECT_EQ(member()->getGold(), gold - 800);
    EXPECT_EQ(member()->getCash(), cash - 25);
    EXPECT_EQ(shop->getScrollListView()->getVectorListItem().size(), 2u);
    frames(120);

    // Worn: the totals take its gold bonus.
    const float endurance = member()->getEndurance();
    shop->updateBuyItemInfo(db()->getMapEquipDB()->at(3));
    press(shop->getNodeButtonEquip());
    settle();
    frames(2);
    EXPECT_EQ(member()->getDecoID(), 3);
    EXPECT_EQ(shop->getEquipState(), NodeShop::kStateCanTakeOff);
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", endurance + 1.0f);
    EXPECT_EQ(shop->getLabelOption4Value()->getString(), text);
}
