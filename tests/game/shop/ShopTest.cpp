// The character tab's choices, panel, wearing and buying, and the upgrade dialog, against the stub API peer.
#include "ShopTest.h"

#include "host/HostServices.h"

#include <memory>

using engine::Vec2;

namespace {

// Keeps the analytics events.
class RecordingHost : public HostServices {
public:
    // The events are kept in arrival order, and the whole list is compared later, so a second or
    // repeated event fails a test as surely as a missing one.
    void retention(const std::string& event) override { events.push_back(event); }
    std::vector<std::string> events;
};

// These are compile-time constants because EquipStatesAndCaptions uses them as case labels.
constexpr int kDeco = NodeShop::kTypeDeco, kHead = NodeShop::kTypeHead, kHair = NodeShop::kTypeHair,
              kFace = NodeShop::kTypeFace;

} // namespace

TEST_F(ShopTest, OpeningLandsOnDecorationWithTheWornOneChosen) {
    item(3, kDeco, "반창고");
    item(4, kDeco, "넥타이");
    own(3);
    own(4);
    // The second item is worn, not the first, so a tab that merely chose the top entry would fail
    // below. Wearing it does not move it up: 3 stays at index 0 and 4 at index 1.
    member()->setDecoID(4);
    NodeShop* shop = open();
    EXPECT_EQ(shop->getTapType(), kDeco);
    ASSERT_EQ(shop->getScrollListView()->getVectorListItem().size(), 2u);
    EXPECT_EQ(shop->getLabelBuyItemName()->getString(), "넥타이");
    EXPECT_FALSE(entry(shop, 0)->getSpriteSelect()->isVisible());
    EXPECT_TRUE(entry(shop, 1)->getSpriteSelect()->isVisible());
    EXPECT_TRUE(entry(shop, 1)->getSpriteMounting()->isVisible());
    EXPECT_FALSE(entry(shop, 0)->getSpriteMounting()->isVisible());
}

// The panel can show an item of another category than the open one. The hat is not in the
// decoration list, so no entry is selected, and the notice stays hidden because the list itself
// has an entry.
TEST_F(ShopTest, WithoutADecorationTheWornHatIsShownAndNothingChosen) {
    item(3, kDeco);
    item(1, kHead, "야구 모자");
    own(3);
    own(1);
    member()->setHeadID(1);
    NodeShop* shop = open();
    EXPECT_EQ(shop->getTapType(), kDeco);
    EXPECT_EQ(shop->getLabelBuyItemName()->getString(), "야구 모자");
    EXPECT_FALSE(entry(shop, 0)->getSpriteSelect()->isVisible());
    EXPECT_FALSE(shop->getLabelNoItem()->isVisible());
}

// An empty category keeps its panel empty, even when something of another category is worn (the new player's
// headband under an empty decoration list); its two buttons stand blank on the grey face and do nothing.
TEST_F(ShopTest, ACategoryWithoutItemsSaysSoWithAnEmptyPanel) {
    // Both passes expect the same empty panel. The hat pass differs from the test above only in
    // that no decoration is owned: an empty list keeps the worn hat out of the panel, while one
    // unworn decoration lets it in.
    for (bool hatWorn : {false, true}) {
        SCOPED_TRACE(hatWorn ? "a hat worn" : "nothing worn");
        db()->getListEquipDB()->clear();
        db()->getMapEquipDB()->clear();
        user()->getMapMemberEquip()->clear();
        // The list is made from what the member owns, so a decoration that is only in the
        // equipment table must not fill it.
        item(3, kDeco); // not owned
        item(1, kHead, "토끼 머리띠");
        if (hatWorn) own(1);
        member()->setHeadID(hatWorn ? 1 : -1);
        NodeShop* shop = open();
        EXPECT_TRUE(shop->getScrollListView()->getVectorListItem().empty());
        EXPECT_TRUE(shop->getLabelNoItem()->isVisible());
        EXPECT_EQ(shop->getLabelNoItem()->getString(), "장착 할 수 있는\n아이템이 없습니다.");
        EXPECT_EQ(shop->getEquipState(), NodeShop::kStateNone);
        EXPECT_EQ(shop->getLabelBuyItemName()->getString(), "");
        EXPECT_FALSE(shop->getSpriteBuyItem()->isVisible());
        // -1 stands for no item to level up; real items here have positive ids.
        EXPECT_EQ(shop->getUpgradeEqipID(), -1);
        for (NodeButton* button : {shop->getNodeButtonEquip(), shop->getNodeButtonUpgrade()}) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->getSpriteButtonFrame()->getFileName(), "sprite/btn_28.png");
            EXPECT_EQ(caption(button), "");
            press(button);
            frames(15);
        }
        // Read only after settling, so that a request set off by either press would have had time
        // to show up.
        settle();
        EXPECT_TRUE(requests().empty());
        EXPECT_EQ(menu->getLayerPopUpItemUpgrade()->getState(), LayerPopUpBase::kStateClosed);
    }
}

TEST_F(ShopTest, PetVehicleAndWingOnlyToastAndTheChosenOneDoesNothing) {
    item(3, kDeco);
    own(3);
    NodeShop* shop = open();
    for (NodeButton* closed : {shop->getNodeButtonPet(), shop->getNodeButtonVehicle(), shop->getNodeButtonWing()}) {
        press(closed);
        EXPECT_EQ(toastText(), "업데이트 준비중입니다.");
        EXPECT_EQ(shop->getTapType(), kDeco);
        EXPECT_EQ(shop->getScrollListView()->getVectorListItem().size(), 1u);
    }
    // The entry's address is kept to detect a rebuild: pressing the category already open must
    // leave the very same object in the list.
    NodeListItemShopItem* before = entry(shop, 0);
    press(shop->getNodeButtonDeco());
    EXPECT_EQ(entry(shop, 0), before); // not rebuilt
    press(shop->getNodeButtonHair());
    EXPECT_EQ(shop->getTapType(), kHair);
    EXPECT_EQ(shop->getNodeButtonHair()->getSpriteButtonFrame()->getFileName(), "sprite/btn_shop_hair_on.png");
    EXPECT_EQ(shop->getNodeButtonDeco()->getSpriteButtonFrame()->getFileName(), "sprite/btn_shop_deco_off.png");
}

// Each ability is its base plus the growth for every level above the first, and an ability whose
// value is 0 gets no row. Arrows compare the shown item with the worn one of its category.
TEST_F(ShopTest, RowsAndArrowsOfTheDetailPanel) {
    ObjectEquipDB* fast = item(3, kDeco, "빠른 장식");
    fast->setEquipAcceleration(0.1f);
    fast->setAddAccelerationPerLevel(0.02f);
    item(4, kDeco, "빈 장식");
    ObjectEquipDB* both = item(5, kDeco, "두 가지");
    both->setEquipMaxSpeed(0.5f);
    both->setEquipEndurance(1.0f);
    both->setEquipAcceleration(0.05f);
    own(3, 3);
    own(4);
    own(5);
    member()->setDecoID(3);
    NodeShop* shop = open();

    // Level 3 counts two steps of growth: 0.1 + 2 × 0.02 = 0.140. At level 1 the base stands
    // alone.
    EXPECT_EQ(rows(shop), std::vector<std::string>{"가속도 +0.140"});
    EXPECT_EQ(shop->getLabelItemLevel()->getString(), "Lv.3");
    EXPECT_FALSE(shop->getSpriteOptionArrow(0)->isVisible()); // the worn one against itself
    EXPECT_FALSE(shop->getLabelOptionValue()->isVisible());
    EXPECT_EQ(entry(shop, 0)->getLabelOptionValue()->getString(), "가속도 +0.140");

    // The item is put straight into the panel without choosing its entry, so number 3 stays the
    // worn one that later rows are compared with.
    shop->updateBuyItemInfo(db()->getMapEquipDB()->at(4));
    EXPECT_TRUE(rows(shop).empty());
    EXPECT_TRUE(shop->getLabelOptionValue()->isVisible());
    EXPECT_EQ(shop->getLabelOptionValue()->getString(), "효과 없음");
    EXPECT_EQ(entry(shop, 1)->getLabelOptionValue()->getString(), "효과 없음");

    // Three rows stand at 196, 176 and 156; acceleration falls short of the worn 0.140, the rest is new.
    shop->updateBuyItemInfo(db()->getMapEquipDB()->at(5));
    // The order of the rows is fixed and does not follow the order in which the abilities were set
    // above: acceleration comes first although it was set last. Endurance is shown under the words
    // 골드보너스. Acceleration has three decimals, the others two.
    EXPECT_EQ(rows(shop), (std::vector<std::string>{"가속도 +0.050", "최고속도 +0.50", "골드보너스 +1.00"}));
    const float ys[] = {196, 176, 156};
    const char* arrows[] = {"sprite/arrow_down.png", "sprite/arrow_up.png", "sprite/arrow_up.png"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(shop->getLabelOptionRow(i)->getPositionY(), ys[i]);
        EXPECT_TRUE(shop->getSpriteOptionArrow(i)->isVisible());
        EXPECT_EQ(shop->getSpriteOptionArrow(i)->getFileName(), arrows[i]);
        // Label, gap and arrow centred on x 183.
        const float left = shop->getLabelOptionRow(i)->getPositionX();
        // The arrow's x is taken as its left edge, so its width is added to reach the right end of
        // the pair. A changed anchor on the arrow or on the label would upset this sum even if the
        // picture looked the same.
        const float right =
            shop->getSpriteOptionArrow(i)->getPositionX() + shop->getSpriteOptionArrow(i)->getContentSize().width;
        EXPECT_NEAR((left + right) / 2, 183, 0.01);
    }
    // The list entry carries the same texts as the panel, joined by line breaks and without any
    // comparison to the worn item.
    EXPECT_EQ(entry(shop, 2)->getLabelOptionValue()->getString(), "가속도 +0.050\n최고속도 +0.50\n골드보너스 +1.00");
}

TEST_F(ShopTest, EquipStatesAndCaptions) {
    // One case for each category: type is worn in turn, and state, caption and face are what the
    // equip button must then show. A worn face can only be replaced, so its button is the grey
    // one; the other three can be taken off.
    struct Case {
        int type;
        int state;
        const char* caption;
        const char* face;
    };
    for (const Case c : {Case{kFace, NodeShop::kStateWorn, "장착됨", "sprite/btn_28.png"},
                         Case{kHead, NodeShop::kStateCanTakeOff, "장착해제", "sprite/btn_26.png"},
                         Case{kHair, NodeShop::kStateCanTakeOff, "장착해제", "sprite/btn_26.png"},
                         Case{kDeco, NodeShop::kStateCanTakeOff, "장착해제", "sprite/btn_26.png"}}) {
        SCOPED_TRACE(c.type);
        db()->getListEquipDB()->clear();
        db()->getMapEquipDB()->clear();
        // The category number is part of both ids, so the copies owned in earlier passes, which
        // are not cleared, do not share an id with this pass's first item.
        item(10 + c.type, c.type);
        item(20 + c.type, c.type, "다른 것");
        own(10 + c.type);
        own(20 + c.type);
        // All four slots are emptied first, otherwise the item worn in the previous pass would
        // still be on the member.
        member()->setFaceID(-1);
        member()->setHeadID(-1);
        member()->setHairID(-1);
        member()->setDecoID(-1);
        switch (c.type) {
        case kFace:
            member()->setFaceID(10 + c.type);
            break;
        case kHead:
            member()->setHeadID(10 + c.type);
            break;
        case kHair:
            member()->setHairID(10 + c.type);
            break;
        default:
            member()->setDecoID(10 + c.type);
            break;
        }
        NodeShop* shop = open();
        // The tab opens on decoration, so the other three categories have to be switched to before
        // the button speaks about their item.
        shop->changeTap(c.type, true);
        EXPECT_EQ(shop->getEquipState(), c.state);
        EXPECT_EQ(caption(shop->getNodeButtonEquip()), c.caption);
        EXPECT_EQ(shop->getNodeButtonEquip()->getSpriteButtonFrame()->getFileName(), c.face);
        EXPECT_TRUE(shop->getNodeButtonUpgrade()->isVisible());
        EXPECT_EQ(caption(shop->getNodeButtonUpgrade()), "레벨업");
        // The other one of the category can be worn.
        entry(shop, 1)->autoSelect();
        // The same button now offers to wear, whatever it said for the worn item: its state
        // follows the chosen entry, not the category.
        EXPECT_EQ(shop->getEquipState(), NodeShop::kStateCanEquip);
        EXPECT_EQ(caption(shop->getNodeButtonEquip()), "장착하기");
    }
}

TEST_F(ShopTest, TheCurrentColourIsWornWithoutUpgrade) {
    NodeShop* shop = open();
    press(shop->getNodeButtonTop());
    ASSERT_EQ(shop->getTapType(), NodeShop::kTypeShirts);
    const auto& colours = *db()->getListColorCodeShirtsAndPants();
    // Nothing is owned in this test, yet every colour is listed: colours are not bought and need
    // no member copy.
    ASSERT_EQ(shop->getScrollListView()->getVectorListItem().size(), colours.size());
    // Colour ids are negative and count from -1, so index i stands for -(i + 1): index 2 is -3,
    // the shirt colour SetUp gives the member.
    NodeListItemShopItem* current = entry(shop, 2); // colour code -3
    EXPECT_EQ(current->getEquipID(), -3);
    EXPECT_EQ(current->getObjectEquipDB()->getEquipName(), "상의 색상");
    EXPECT_EQ(current->getObjectEquipDB()->getEquipDesc(), "색상 3");
    EXPECT_TRUE(current->getSpriteSelect()->isVisible());
    EXPECT_EQ(shop->getEquipState(), NodeShop::kStateWorn);
    EXPECT_EQ(caption(shop->getNodeButtonEquip()), "장착됨");
    // A colour has no level, so both the upgrade button and the level label disappear.
    EXPECT_FALSE(shop->getNodeButtonUpgrade()->isVisible());
    EXPECT_FALSE(shop->getLabelItemLevel()->isVisible());
    EXPECT_EQ(shop->getSpriteColor()->getColor(), colours[2]);

    // Another colour: tried on the runner only, then worn through the server.
    entry(shop, 4)->onSelect(nullptr, 4);
    // Index 4 gives -(4 + 1) = -5. The runner in the tab has its own player info, which is why the
    // member's shirt can still be -3 on the next line.
    EXPECT_EQ(shop->getNodeCharacter()->getObjectPlayerInfo()->getShirtsID(), -5);
    EXPECT_EQ(member()->getShirtsID(), -3);
    EXPECT_EQ(shop->getEquipState(), NodeShop::kStateCanEquip);
    press(shop->getNodeButtonEquip());
    settle();
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolMemberDataEquipU");
    // The slot has to travel with the id: SetUp's trousers are already colour -5, so the number
    // alone would not tell a shirt from trousers.
    EXPECT_EQ(sent[0]["equipType"].GetInt(), NodeShop::kTypeShirts);
    EXPECT_EQ(sent[0]["equipID"].GetInt(), -5);
}

TEST_F(ShopTest, TakingOffSendsTheSlot) {
    item(1, kHead);
    own(1);
    member()->setHeadID(1);
    NodeShop* shop = open();
    press(shop->getNodeButtonHat());
    // The one equip button both wears and takes off, depending on the state, so the state is made
    // sure of before the press.
    ASSERT_EQ(shop->getEquipState(), NodeShop::kStateCanTakeOff);
    press(shop->getNodeButtonEquip());
    settle();
    const auto sent = requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolMemberDataUnEquipU");
    EXPECT_EQ(sent[0]["equipType"].GetInt(), kHead);
}

TEST_F(ShopTest, UpgradePrices) {
    // level is the level owned now, and price the expected number of gems for the next one.
    struct Case {
        int priceGold, priceCash, addGold, addCash, level, price;
    };
    // The base price plus level × growth is turned into gems, multiplied by 1.5 and cut down to a
    // whole number. Here the current level counts in full, unlike the abilities, which count level
    // - 1: the first case is 10 + 4 × 2 = 18. For gold items the growth is multiplied by 4 from
    // level 101 on, hence the cases on both sides of that step.
    for (const Case c : {Case{0, 10, 0, 2, 4, 27},        // a gem item: trunc(1.5 × 18)
                         Case{1000, 0, 100, 0, 150, 915}, // (1000 + 4 × 150 × 100) ÷ 100 = 610
                         Case{1000, 0, 100, 0, 100, 165}, // factor 1 at level 100: 110
                         Case{1000, 0, 100, 0, 101, 621}, // factor 4 at level 101: 414
                         Case{800, 0, 40, 0, 1, 12}}) {   // 840 ÷ 100 = 8.4 → 12.6
        SCOPED_TRACE(c.price);
        db()->getListEquipDB()->clear();
        db()->getMapEquipDB()->clear();
        // Every case owns item 7 anew at another level, so the copy from the case before is
        // removed.
        user()->getMapMemberEquip()->clear();
        ObjectEquipDB* row = item(7, kDeco);
        row->setPriceGold(c.priceGold);
        row->setPriceCash(c.priceCash);
        row->setAddPriceGoldPerLevel(c.addGold);
        row->setAddPriceCashPerLevel(c.addCash);
        own(7, c.level);
        // The call is given only the table row, so the level must come from the member's copy;
        // own() has to run first.
        EXPECT_EQ(NodeShop::upgradeCashPrice(row), c.price);
    }
    config(3, 0); // no rate: a gold item cannot be priced
    // -1 means there is no price and must stay distinct from 0, which is a valid price further
    // down.
    EXPECT_EQ(NodeShop::upgradeCashPrice(db()->getMapEquipDB()->at(7)), -1);
}

// Through the tab's button, the dialog and its confirmation: exactly the price is enough, one gem fewer is not.
TEST_F(ShopTest, UpgradeSendsWithExactlyThePriceAndRefusesWithFewer) {
    // The price is 1.5 × (10 + 4 × 2) = 27 gems, so the two amounts of cash lie exactly on the
    // limit and one below it.
    ObjectEquipDB* row = item(7, kDeco, "반창고");
    row->setPriceGold(0);
    row->setPriceCash(10);
    row->setAddPriceCashPerLevel(2);
    row->setEquipEndurance(1.0f);
    row->setAddEndurancePerLevel(0.1f);
    own(7, 4);
    member()->setDecoID(7);
    auto host = std::make_unique<RecordingHost>();
    // The recorder is handed over to HostServices on the next line; this plain pointer only reads
    // it and is not to be used once another host is installed.
    RecordingHost* recorded = host.get();
    HostServices::install(std::move(host));
    for (int cash : {27, 26}) {
        SCOPED_TRACE(cash);
        member()->setCash(cash);
        NodeShop* shop = open();
        ASSERT_EQ(shop->getUpgradeEqipID(), 7);
        press(shop->getNodeButtonUpgrade());
        // Opening takes some frames. The state is asserted before any button of the dialog is
        // pressed, because a press on a dialog still on its way would prove nothing.
        frames(15);
        LayerPopUpItemUpgrade* popUp = menu->getLayerPopUpItemUpgrade();
        ASSERT_EQ(popUp->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(popUp->getCashCount(), 27);
        EXPECT_EQ(popUp->getLabelCash()->getString(), "27");
        // Level 4 has three steps of growth: 1.0 + 3 × 0.1 = 1.30, and one more makes 1.40. Both
        // passes expect level 4, so the purchase in the first must not have raised the member's
        // copy.
        EXPECT_EQ(popUp->getLabelOption()->getString(), "[Lv.4 -> Lv.5]\n골드보너스 +1.30 -> +1.40");
        // This press sends nothing yet; it opens the shared confirmation, whose first button goes
        // ahead.
        press(popUp->getNodeButtonBuyCash());
        frames(15);
        ASSERT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(dialog()->getLabelMessage()->getString(), "[반창고]\n27보석으로 구매하시겠습니까?");
        press(dialog()->getNodeButton1());
        frames(15);
        settle();
        // The list must hold this pass's requests alone: the second pass expects none although the
        // first one sent one.
        const auto sent = requests();
        if (cash == 27) {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolMemberDataEquipUpgradeU");
            EXPECT_EQ(sent[0]["equipID"].GetInt(), 7);
            EXPECT_EQ(toastText(), "구매 완료");
            EXPECT_EQ(recorded->events, std::vector<std::string>{"item_upgrade_by_cash"});
            frames(15);
            EXPECT_EQ(popUp->getState(), LayerPopUpBase::kStateClosed);
        } else {
            // Too few gems are noticed before anything is sent, and only after the confirmation.
            // The upgrade dialog stays open behind the message, so it is closed by hand here.
            EXPECT_TRUE(sent.empty());
            EXPECT_EQ(toastText(), "보석이 부족합니다.");
            EXPECT_EQ(popUp->getState(), LayerPopUpBase::kStateOpen);
            popUp->closePopUp();
            frames(15);
        }
    }
    HostServices::install(nullptr);
}

// A level-up the price rule makes cheaper than one gem still opens the dialog, at its price: the server says
// whether it is sold.
TEST_F(ShopTest, ALevelUpPricedBelowOneGemOpensTheDialog) {
    ObjectEquipDB* row = item(7, kDeco, "반창고");
    row->setPriceGold(50); // 50 ÷ 100 gold a gem × 1.5: 0.75, no whole gem
    row->setPriceCash(0);
    row->setAddPriceGoldPerLevel(0);
    own(7, 1);
    member()->setDecoID(7);
    // A price of 0 is not the -1 of an item without a price. A guard that turned away everything
    // up to 0 would keep the dialog shut and fail below.
    ASSERT_EQ(NodeShop::upgradeCashPrice(row), 0);
    NodeShop* shop = open();
    press(shop->getNodeButtonUpgrade());
    frames(15);
    LayerPopUpItemUpgrade* popUp = menu->getLayerPopUpItemUpgrade();
    ASSERT_EQ(popUp->getState(), LayerPopUpBase::kStateOpen);
    EXPECT_EQ(popUp->getCashCount(), 0);
    EXPECT_EQ(popUp->getLabelCash()->getString(), "0");
    // No message may appear, which also tells this case from a refusal shown alongside the dialog.
    EXPECT_EQ(toastText(), "");
}

TEST_F(ShopTest, AnItemWithoutAbilitiesShowsOnlyNoEffectEnlarged) {
    ObjectEquipDB* row = item(7, kDeco);
    own(7, 2);
    // Without abilities the text has no level line either, only the notice.
    EXPECT_EQ(LayerPopUpItemUpgrade::optionText(row, 2), "효과 없음");
    row->setEquipAcceleration(0.1f);
    row->setAddAccelerationPerLevel(0.02f);
    // From level 2 to 3: 0.1 + 1 × 0.02 = 0.120, then 0.1 + 2 × 0.02 = 0.140.
    EXPECT_EQ(LayerPopUpItemUpgrade::optionText(row, 2), "[Lv.2 -> Lv.3]\n가속도 +0.120 -> +0.140");
    // The growth of 0.02 stays set while the base goes back to 0, and the item still counts as
    // having no effect: the base value decides, not the growth.
    row->setEquipAcceleration(0);
    member()->setDecoID(7);
    open();
    LayerPopUpItemUpgrade* popUp = menu->getLayerPopUpItemUpgrade();
    popUp->openPopUp(row, 3);
    frames(15);
    EXPECT_EQ(popUp->getLabelOption()->getString(), "효과 없음");
    EXPECT_FLOAT_EQ(popUp->getLabelOption()->getScale(), 1.3f);
}

// Buying an item shown in the panel that the member does not own: each price kind asks its own question.
TEST_F(ShopTest, BuyConfirmations) {
    // eachType 1 asks for gold and gems together. kind picks the button to press and is also the
    // priceType expected in the request.
    struct Case {
        int gold, cash, eachType;
        const char* text;
        int kind;
    };
    // SetUp gives the member 10000 gold and the last case costs 12000, yet a request is expected
    // there too: lack of gold is not what this test covers.
    for (const Case c : {Case{2500, 0, 0, "[물건]\n2500골드로 구매하시겠습니까?", NodeShop::kBuyGold},
                         Case{0, 25, 0, "[물건]\n25보석으로 구매하시겠습니까?", NodeShop::kBuyCash},
                         Case{12000, 30, 1, "[물건]\n12000골드 + 30보석으로\n구매하시겠습니까?", NodeShop::kBuyBoth}}) {
        SCOPED_TRACE(c.text);
        db()->getListEquipDB()->clear();
        db()->getMapEquipDB()->clear();
        ObjectEquipDB* row = item(30, kDeco, "물건");
        row->setPriceGold(c.gold);
        row->setPriceCash(c.cash);
        row->setPriceEachType(c.eachType);
        NodeShop* shop = open();
        // An item that is not owned has no entry in the list, so it is shown in the panel
        // directly. The buy button for its price then takes the place of the equip and upgrade
        // buttons.
        shop->updateBuyItemInfo(row);
        NodeButton* buy = c.kind == NodeShop::kBuyGold   ? shop->getNodeButtonBuyGold()
                          : c.kind == NodeShop::kBuyCash ? shop->getNodeButtonBuyCash()
                                                         : shop->getNodeButtonBuyAll();
        EXPECT_TRUE(buy->isVisible());
        EXPECT_FALSE(shop->getNodeButtonEquip()->isVisible());
        EXPECT_FALSE(shop->getNodeButtonUpgrade()->isVisible());
        press(buy);
        frames(15);
        ASSERT_EQ(dialog()->getState(), LayerPopUpBase::kStateOpen);
        EXPECT_EQ(dialog()->getLabelMessage()->getString(), c.text);
        press(dialog()->getNodeButton1());
        frames(15);
        settle();
        const auto sent = requests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_STREQ(sent[0]["requestProtocol"].GetString(), "protocolMemberDataEquipBuyU");
        EXPECT_EQ(sent[0]["equipID"].GetInt(), 30);
        EXPECT_EQ(sent[0]["priceType"].GetInt(), c.kind);
        frames(60);
    }
}

TEST_F(ShopTest, MyInfoShowsTheTotalsAndTheWornAccessories) {
    ObjectEquipDB* band = item(2, kHead, "토끼 머리띠");
    band->setEquipBoosterDuration(0.1f);
    band->setAddBoosterDurationPerLevel(0.01f);
    item(14, kFace);
    own(2, 3);
    own(14);
    member()->setHeadID(2);
    member()->setFaceID(14);
    // The four base values all differ, so a value shown on the wrong line would be noticed.
    member()->setAcceleration(0.5f);
    member()->setMaxSpeed(10);
    member()->setBoosterDuration(1);
    member()->setEndurance(2);
    NodeShop* shop = open();
    EXPECT_EQ(shop->getLabelOption1Value()->getString(), "0.500");
    EXPECT_EQ(shop->getLabelOption2Value()->getString(), "10.00");
    // The member's own 1 plus the headband's share at level 3: 1 + 0.1 + 2 × 0.01 = 1.12. The
    // other three totals stay at the member's values because the worn items add nothing to them.
    EXPECT_EQ(shop->getLabelOption3Value()->getString(), "1.12");
    EXPECT_EQ(shop->getLabelOption4Value()->getString(), "2.00");
    EXPECT_FALSE(shop->getSpriteEquipItem1()->isVisible()); // no decoration
    EXPECT_TRUE(shop->getSpriteEquipItem2()->isVisible());
    // The picture's file name is made from the item's id, here 2 for the headband.
    EXPECT_EQ(shop->getSpriteEquipItem2()->getFileName(), "sprite/character/2.png");
    EXPECT_FALSE(shop->getSpriteEquipItem3()->isVisible());
    EXPECT_TRUE(shop->getSpriteEquipItem4()->isVisible());
}
