#pragma once

// The training tab inside a real menu scene, against the stub API peer, stepped frame by frame.
#include "api/ApiTest.h"

#include "app/SceneMenu.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectMemberData.h"
#include "lobby/LayerMenu.h"
#include "training/LayerPopUpTraining.h"
#include "training/NodeTraining.h"
#include "engine/scene/Label.h"
#include "ui/LayerToastMessage.h"
#include "ui/NodeButton.h"

class TrainingTest : public ApiTest {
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
        member()->setTrainingFinishTime(-1);
        member()->setTrainingAddTime(0);
        member()->setTrainingTouchSeconds(0.5f);
        member()->setTrainingTicketTime(0);
        member()->setCash(100);
        user()->setTutorialState(3);
        user()->setIsShowAd(false);
        config(4, 0, "10:20:30:50");
        config(7, 10, "");
    }

    static void config(int id, int value, const std::string& text) {
        auto* row = ObjectConfigDB::create();
        row->setConfigID(id);
        row->setConfigInt(value);
        row->setConfigString(text.c_str());
        db()->getMapConfigDB()->insert(id, row);
    }

    // The menu, through its arrival, on the training tab.
    NodeTraining* open() {
        engine::Director::getInstance()->replaceScene(GameManager::getInstance()->prepareSceneMenu());
        frames(1);
        menu = GameManager::getInstance()->getSceneMenu()->getLayerMenu();
        frames(10);
        menu->updateBottomMenuType(LayerMenu::kTabTraining);
        frames(2);
        seen = server.getBodies().size();
        return menu->getNodeTraining();
    }

    // A training of `total` whose remaining time is `remain` now.
    static void running(int64_t total, int64_t remain) {
        member()->setTrainingTotalTime(total);
        member()->setTrainingFinishTime(GameManager::getInstance()->getCurrentServerTime() + remain);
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

    static void touch(const engine::Vec2& p) {
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::BEGAN, p);
        engine::Director::getInstance()->handleTouch(engine::EventTouch::Code::ENDED, p);
    }
    static engine::Vec2 worldOf(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    static ObjectMemberData* member() { return UserData::getInstance()->getObjectMemberData(); }
    static std::string toastText() {
        auto* label = GameManager::getInstance()->getLayerToastMessage()->getLabelMessage();
        return label ? label->getString() : "";
    }

    LayerMenu* menu = nullptr;
    size_t seen = 0;
};
