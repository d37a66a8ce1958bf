#pragma once

// The quest popups inside a real menu scene, against the stub API peer, stepped frame by frame.
#include "ui/MenuScreenTest.h"

#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberQuest.h"
#include "data/ObjectQuestDB.h"
#include "rewards/LayerPopUpQuest.h"
#include "rewards/LayerPopUpQuestItem.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

class QuestTest : public MenuScreenTest {
protected:
    // Each a frame past its time: the panel's 0.1 s; the finished quest's 0.78 s bounce after it; the 0.2 s
    // closing; a press's 0.03 s shrink and 0.03 s growth.
    static constexpr int kOpeningFrames = 8;
    static constexpr int kBounceFrames = 8 + 48;
    static constexpr int kClosingFrames = 14;
    static constexpr int kPressFrames = 5;
    static constexpr int kItemID = 20; // worn on the head

    void SetUp() override {
        MenuScreenTest::SetUp();
        member()->setMemberUID(77);
        member()->setNickName("달리기왕");
        member()->setTrainingFinishTime(-1);
        member()->setGender(1);
        member()->setHeadID(-1);
        addQuestRow(10, 0, 1000, 0);
        addQuestRow(11, 1, 50, 0);
        addQuestRow(12, 2, 1, kItemID);
        addItem(kItemID, 0, 0, 0, 0);
    }

    static void addQuestRow(int id, int rewardType, int amount, int reserveInt, int goal = 10) {
        auto* row = ObjectQuestDB::create();
        row->setQuestID(id);
        row->setQuestGoal(goal);
        row->setQuestName(("퀘스트 " + std::to_string(id)).c_str());
        row->setQuestDesc1("경기에서 열 번 완주하세요.");
        row->setQuestDesc2("경기장에서\\n열 번 완주해보자!");
        row->setQuestDesc3("잘했어!\\n보상을 받아가!");
        row->setRewardType(rewardType);
        row->setRewardAmount(amount);
        row->setRewardReserveInt(reserveInt);
        db()->getMapQuestDB()->insert(id, row);
        db()->getListQuestDB()->pushBack(row);
    }
    static ObjectEquipDB* addItem(int id, float acceleration, float maxSpeed, float booster, float endurance) {
        auto* item = ObjectEquipDB::create();
        item->setEquipID(id);
        item->setEquipType(6);
        item->setEquipName("토끼 머리띠");
        item->setEquipDesc("깡충깡충 뛰고 싶어지는 머리띠");
        item->setEquipAcceleration(acceleration);
        item->setEquipMaxSpeed(maxSpeed);
        item->setEquipBoosterDuration(booster);
        item->setEquipEndurance(endurance);
        db()->getMapEquipDB()->insert(id, item);
        db()->getListEquipDB()->pushBack(item);
        return item;
    }
    // The member's quests, replacing any before: (questID, progress, state) each.
    static void quests(std::initializer_list<std::array<int, 3>> list) {
        user()->getListMemberQuest()->clear();
        user()->getMapMemberQuest()->clear();
        for (const auto& q : list) {
            auto* quest = ObjectMemberQuest::create();
            quest->setQuestID(q[0]);
            quest->setProgress(q[1]);
            quest->setState(q[2]);
            user()->getListMemberQuest()->pushBack(quest);
            user()->getMapMemberQuest()->insert(q[0], quest);
        }
    }
    // A reward answer: the member's new gold and gems, and the quest list after the claim.
    static std::string rewardAnswer(int gold, int cash, const std::string& questList) {
        return R"({"resultCode":1,"resultMessage":"","memberData":{"memberUID":77,"memberGrade":2,"nickname":"달리기왕",)"
               R"("gender":1,"cash":)" +
               std::to_string(cash) + R"(,"gold":)" + std::to_string(gold) +
               R"(,"headID":-1,"hairID":-1,"skinID":-1,"shirtsID":-1,"pantsID":-1,"faceID":-1,"decoID":-1,)"
               R"("trainingFinishTime":-1,"attendanceReward":1},"listMemberQuest":[)" +
               questList + "]}";
    }

    // The menu scene through its arrival, on the stadium tab.
    void arrive() {
        arriveAtMenu();
        popup = menu->getLayerPopUpQuest();
        item = menu->getLayerPopUpQuestItem();
    }
    void openQuest(int frameCount = kOpeningFrames) {
        popup->openPopUp();
        frames(frameCount);
    }

    // The requests of one operation sent so far.
    size_t sentOf(const char* protocol) {
        size_t n = 0;
        for (const std::string& body : server.getBodies())
            if (body.find(std::string("\"") + protocol + "\"") != std::string::npos) ++n;
        return n;
    }
    static void tapOn(engine::Node* node) {
        touch(worldOf(node));
        frames(kPressFrames);
    }
    static std::string toastText() { return toastOr("(none)"); }
    static std::string faceOf(NodeButton* button) { return button->getSpriteButtonFrame()->getFileName(); }

    LayerPopUpQuest* popup = nullptr;
    LayerPopUpQuestItem* item = nullptr;
};
