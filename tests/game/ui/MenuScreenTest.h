#pragma once

// A tab or popup inside a real menu scene, against the stub API peer, stepped frame by frame: a grade-2
// member past the tutorial who has taken today's attendance reward, no advertisements, every request
// answered plainly unless a test says otherwise.
#include "api/ApiTest.h"

#include "app/SceneMenu.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectMemberData.h"
#include "engine/scene/Label.h"
#include "lobby/LayerMenu.h"
#include "ui/LayerPopUpCommon.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

class MenuScreenTest : public ApiTest {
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
        user()->setTutorialState(3);
        user()->setIsShowAd(false);
    }

    // A row of the configuration table; its float and text stay unset.
    static ObjectConfigDB* config(int id, int value) {
        auto* row = ObjectConfigDB::create();
        row->setConfigID(id);
        row->setConfigInt(value);
        db()->getMapConfigDB()->insert(id, row);
        return row;
    }
    static ObjectConfigDB* config(int id, int value, float real, const std::string& text) {
        auto* row = config(id, value);
        row->setConfigFloat(real);
        row->setConfigString(text.c_str());
        return row;
    }

    // The menu scene shown and through its arrival, on whatever tab it opens with.
    LayerMenu* arriveAtMenu() {
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(1);
        menu = GameManager::getInstance()->getSceneMenu()->getLayerMenu();
        frames(10);
        return menu;
    }
    // The menu through its arrival, switched to `tab`; requests() counts from here.
    void openTab(int tab) {
        arriveAtMenu();
        menu->updateBottomMenuType(tab);
        frames(2);
        seen = server.getBodies().size();
    }

    // The requests sent since the tab was opened, parsed.
    std::vector<rapidjson::Document> requests() {
        std::vector<rapidjson::Document> docs;
        const auto bodies = server.getBodies();
        for (size_t i = seen; i < bodies.size(); ++i) {
            docs.emplace_back();
            docs.back().Parse(bodies[i].c_str());
        }
        return docs;
    }
    // Their operations, in order.
    std::vector<std::string> protocols() {
        std::vector<std::string> names;
        for (auto& doc : requests()) names.push_back(doc["requestProtocol"].GetString());
        return names;
    }

    // A finger down and up at one point.
    static void touch(const engine::Vec2& p) {
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, p);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, p);
    }
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    static ObjectMemberData* member() { return UserData::getInstance()->getObjectMemberData(); }
    static LayerPopUpCommon* dialog() { return GameManager::getInstance()->getLayerPopUpCommon(); }
    // The text of the toast on screen, or `none` when no toast is shown.
    static std::string toastOr(const std::string& none) {
        auto* toast = GameManager::getInstance()->getLayerToastMessage();
        return toast->getParent() && toast->getLabelMessage() ? toast->getLabelMessage()->getString() : none;
    }
    static std::string toastText() { return toastOr(""); }

    LayerMenu* menu = nullptr;
    size_t seen = 0;
};
