#pragma once

// The store tab inside a real menu scene, against the stub API peer, stepped frame by frame, with a small
// equipment table made by the test.
#include "ui/MenuScreenTest.h"

#include "data/ObjectEquipDB.h"
#include "store/LayerPopUpGoldChange.h"
#include "store/LayerPopUpStore.h"
#include "store/LayerPopUpStoreItem.h"
#include "store/NodeStore.h"
#include "store/NodeStoreItem.h"

#include <functional>
#include <initializer_list>
#include <vector>

class StoreTest : public MenuScreenTest {
protected:
    void SetUp() override {
        MenuScreenTest::SetUp();
        member()->setTrainingTouchSeconds(1.0f);
        member()->setCash(100);
        member()->setGold(1000);
        config(3, 200, 0, "");
        config(5, 10, 0, "");
        config(6, 0, 30.0f, "");
        config(8, 5, 3'600'000.0f, "어서 오세요!\\n한 시간마다 새 물건이 들어와요.");
        config(12, 600'000, 500.0f, "");
    }

    // An item of grade `grade`, type 4 (hair), named after its id.
    static ObjectEquipDB* equip(int id, int grade, int gold = 100, int cash = 0, int priceEachType = 0, int type = 4) {
        auto* row = ObjectEquipDB::create();
        row->setEquipID(id);
        row->setEquipType(type);
        row->setEquipGrade(grade);
        row->setEquipName(("아이템" + std::to_string(id)).c_str());
        row->setEquipDesc("설명");
        row->setEquipAcceleration(0.1f);
        row->setEquipMaxSpeed(0);
        row->setEquipEndurance(0);
        row->setEquipBoosterDuration(0);
        row->setAddAccelerationPerLevel(0.01f);
        row->setPriceGold(gold);
        row->setPriceCash(cash);
        row->setAddPriceGoldPerLevel(10);
        row->setAddPriceCashPerLevel(1);
        row->setPriceEachType(priceEachType);
        row->setCenterOfTexture(engine::Vec2(0.5f, 0.5f));
        db()->getMapEquipDB()->insert(id, row);
        db()->getListEquipDB()->pushBack(row);
        (*db()->getMapListEquipDB())[type].pushBack(row);
        (*db()->getMapListGradeEquipDB())[grade].pushBack(row);
        return row;
    }
    // Grade g holds the ids listed for it, in that (table) order.
    static void table(std::initializer_list<std::initializer_list<int>> grades) {
        db()->clearEquipDB();
        int grade = 1;
        for (const auto& ids : grades) {
            for (int id : ids) equip(id, grade);
            ++grade;
        }
    }
    // A random source that gives these values in turn (then 0).
    static std::function<int(int, int)> scripted(std::vector<int> values) {
        return [values = std::move(values), next = size_t(0)](int, int) mutable {
            return next < values.size() ? values[next++] : 0;
        };
    }

    // The menu, through its arrival, on the store tab.
    NodeStore* open() {
        openTab(LayerMenu::kTabStore);
        return menu->getNodeStore();
    }

    static void drag(const engine::Vec2& from, const engine::Vec2& to) {
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, from);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::MOVED, to);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, to);
    }
    // A press of a push button, played out.
    static void press(engine::Node* node) {
        touch(worldOf(node));
        frames(4);
    }
    static std::vector<int> offer() { return *UserData::getInstance()->getListStoreEquipID(); }
    static std::vector<bool> bought() { return *UserData::getInstance()->getListStoreEquipPurchase(); }

    // A slot on the running scene, for showing rows outside the page.
    static NodeStoreItem* keepItem() {
        NodeStoreItem* slot = NodeStoreItem::create();
        engine::Director::getInstance()->getRunningScene()->addChild(slot);
        return slot;
    }
};
