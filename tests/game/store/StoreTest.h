#pragma once

// The store tab inside a real menu scene, against the stub API peer, stepped frame by frame, with a small
// equipment table made by the test.
#include "api/ApiTest.h"

#include "app/SceneMenu.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberData.h"
#include "engine/scene/Label.h"
#include "lobby/LayerMenu.h"
#include "store/LayerPopUpGoldChange.h"
#include "store/LayerPopUpStore.h"
#include "store/LayerPopUpStoreItem.h"
#include "store/NodeStore.h"
#include "store/NodeStoreItem.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"

#include <functional>
#include <initializer_list>
#include <vector>

class StoreTest : public ApiTest {
protected:
    static constexpr const char* kDone = R"({"resultCode":1,"resultMessage":""})";
    static constexpr int64_t kHour = 3'600'000;

    void SetUp() override {
        ApiTest::SetUp();
        GameManager::getInstance()->initManager();
        NodeButton::setButtonStateFlag(true);
        app()->setIsShowIndicator(false);
        server.setAnswer(kDone);
        member()->setMemberGrade(2);
        member()->setAttendanceReward(1);
        member()->setTrainingTouchSeconds(1.0f);
        member()->setCash(100);
        member()->setGold(1000);
        user()->setTutorialState(3);
        user()->setIsShowAd(false);
        config(3, 200, 0, "");
        config(5, 10, 0, "");
        config(6, 0, 30.0f, "");
        config(8, 5, 3'600'000.0f, "어서 오세요!\\n한 시간마다 새 물건이 들어와요.");
        config(12, 600'000, 500.0f, "");
    }

    static void config(int id, int value, float real, const std::string& text) {
        auto* row = ObjectConfigDB::create();
        row->setConfigID(id);
        row->setConfigInt(value);
        row->setConfigFloat(real);
        row->setConfigString(text.c_str());
        db()->getMapConfigDB()->insert(id, row);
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
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(1);
        menu = GameManager::getInstance()->getSceneMenu()->getLayerMenu();
        frames(10);
        menu->updateBottomMenuType(LayerMenu::kTabStore);
        frames(2);
        seen = server.getBodies().size();
        return menu->getNodeStore();
    }

    // The requests sent since open(), parsed.
    std::vector<rapidjson::Document> requests() {
        std::vector<rapidjson::Document> docs;
        const auto bodies = server.getBodies();
        for (size_t i = seen; i < bodies.size(); ++i) {
            docs.emplace_back();
            docs.back().Parse(bodies[i].c_str());
        }
        return docs;
    }
    std::vector<std::string> protocols() {
        std::vector<std::string> names;
        for (auto& doc : requests()) names.push_back(doc["requestProtocol"].GetString());
        return names;
    }

    static void touch(const engine::Vec2& p) {
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, p);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, p);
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
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static ObjectMemberData* member() { return UserData::getInstance()->getObjectMemberData(); }
    static std::string toastText() {
        auto* toast = GameManager::getInstance()->getLayerToastMessage();
        return toast->getParent() && toast->getLabelMessage() ? toast->getLabelMessage()->getString() : "";
    }
    static LayerPopUpCommon* dialog() { return GameManager::getInstance()->getLayerPopUpCommon(); }
    static std::vector<int> offer() { return *UserData::getInstance()->getListStoreEquipID(); }
    static std::vector<bool> bought() { return *UserData::getInstance()->getListStoreEquipPurchase(); }

    // A slot on the running scene, for showing rows outside the page.
    static NodeStoreItem* keepItem() {
        NodeStoreItem* slot = NodeStoreItem::create();
        engine::Director::getInstance()->getRunningScene()->addChild(slot);
        return slot;
    }

    LayerMenu* menu = nullptr;
    size_t seen = 0;
};
