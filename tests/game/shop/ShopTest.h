#pragma once

// The character tab inside a real menu scene, against the stub API peer, stepped frame by frame; the
// equipment table and the member's items are made by each test.
#include "ui/MenuScreenTest.h"

#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberEquip.h"
#include "data/ObjectPlayerInfo.h"
#include "engine/scene/Sprite.h"
#include "race/NodeCharacter.h"
#include "shop/LayerPopUpItemUpgrade.h"
#include "shop/NodeListItemShopItem.h"
#include "shop/NodeShop.h"
#include "ui/ScrollListView.h"

class ShopTest : public MenuScreenTest {
protected:
    static constexpr int64_t kMemberUID = 77;

    void SetUp() override {
        MenuScreenTest::SetUp();
        member()->setMemberUID(kMemberUID);
        member()->setTrainingFinishTime(-1);
        member()->setCash(100);
        member()->setGold(10'000);
        member()->setSkinID(-1);
        member()->setShirtsID(-3);
        member()->setPantsID(-5);
        member()->setHairID(-1);
        member()->setFaceID(-1);
        member()->setHeadID(-1);
        member()->setDecoID(-1);
        config(3, 100);
    }

    // A row of the equipment table: abilities all 0 and a gold price unless a test says otherwise.
    static ObjectEquipDB* item(int id, int type, const char* name = "아이템") {
        auto* row = ObjectEquipDB::create();
        row->setEquipID(id);
        row->setEquipType(type);
        row->setEquipGrade(1);
        row->setEquipName(name);
        row->setEquipDesc("설명");
        for (auto set : {&ObjectEquipDB::setEquipAcceleration, &ObjectEquipDB::setEquipMaxSpeed,
                         &ObjectEquipDB::setEquipEndurance, &ObjectEquipDB::setEquipBoosterDuration,
                         &ObjectEquipDB::setAddAccelerationPerLevel, &ObjectEquipDB::setAddMaxSpeedPerLevel,
                         &ObjectEquipDB::setAddEndurancePerLevel, &ObjectEquipDB::setAddBoosterDurationPerLevel})
            (row->*set)(0);
        row->setPriceGold(800);
        row->setPriceCash(0);
        row->setAddPriceGoldPerLevel(40);
        row->setAddPriceCashPerLevel(0);
        row->setPriceEachType(0);
        row->setIsShopAllow(1);
        row->setCenterOfTexture(engine::Vec2(0.5f, 0.5f));
        db()->getListEquipDB()->pushBack(row);
        db()->getMapEquipDB()->insert(id, row);
        return row;
    }
    static void own(int id, int level = 1) {
        auto* copy = ObjectMemberEquip::create();
        copy->setMemberUID(kMemberUID);
        copy->setEquipID(id);
        copy->setLevel(level);
        user()->getMapMemberEquip()->insert(id, copy);
        user()->getListMemberEquip()->pushBack(copy);
    }

    // The menu, through its arrival, on the character tab.
    NodeShop* open() {
        openTab(LayerMenu::kTabCharacter);
        return menu->getNodeShop();
    }

    // Presses a button the way a tap on it does, and lets its press animation run.
    static void press(engine::Node* button) {
        touch(worldOf(button));
        frames(5);
    }
    static std::string caption(NodeButton* button) {
        return button->getLabelButtonText() ? button->getLabelButtonText()->getString() : "";
    }
    static NodeListItemShopItem* entry(NodeShop* shop, int index) {
        return static_cast<NodeListItemShopItem*>(shop->getScrollListView()->getListItem(index));
    }
    // The texts of the detail panel's shown ability rows, top to bottom.
    static std::vector<std::string> rows(NodeShop* shop) {
        std::vector<std::string> shown;
        for (int i = 0; i < 4; ++i)
            if (shop->getLabelOptionRow(i)->isVisible()) shown.push_back(shop->getLabelOptionRow(i)->getString());
        return shown;
    }
};
