#pragma once

#include "net/NetTest.h"

#include "data/ObjectArenaDB.h"
#include "data/ObjectConfigDB.h"
#include "engine/event/Touch.h"
#include "race/NodeCharacter.h"

// NetTest's member (uid 77) made a runner: 0.5 per tap, top speed 12, a gauge of 100 filled by 4 a tap, a
// booster of 1 s; the arena is 10 m (a two-tile track: start line 1440, end line 480).
class RaceTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
        member->setAcceleration(0.5f);
        member->setMaxSpeed(12);
        member->setBoosterMax(100);
        member->setBoosterDuration(1);
        // Past the tutorial, so the menu a lost race returns to asks the API server nothing.
        member->setMemberGrade(2);
        member->setSkinID(-1);
        member->setShirtsID(-2);
        member->setPantsID(-4);
        member->setHairID(12);
        member->setFaceID(14);
        member->setHeadID(-1);
        member->setDecoID(-1);
        ObjectArenaDB* arena = ObjectArenaDB::create();
        arena->setArenaID(1);
        arena->setDistance(1);
        DataBase::getInstance()->getMapArenaDB()->insert(1, arena);
        ObjectConfigDB* gauge = ObjectConfigDB::create();
        gauge->setConfigID(9);
        gauge->setConfigInt(4);
        DataBase::getInstance()->getMapConfigDB()->insert(9, gauge);
        UserData::getInstance()->setArenaID(1);
    }

    // A tap at a design point, handled in the next frame.
    static void tap(float x, float y) {
        engine::Director* director = engine::Director::getInstance();
        director->queueTouch(engine::EventTouch::Code::BEGAN, engine::Vec2(x, y));
        director->queueTouch(engine::EventTouch::Code::ENDED, engine::Vec2(x, y));
    }
    static constexpr float kBoosterX = 472, kBoosterY = 48;

    void expectLostRaceLeadsToTheMenu(const std::function<void(RacePeer&)>& drop);

    static int64_t now() { return GameManager::getInstance()->getCurrentServerTime(); }

    // In a room with uid 5 and 6 (startRace: on through ready to running). The room message comes on a plain
    // scene: a menu would ask the API server for its own things and answer with a dialog of its own.
    void enterRace(RacePeer& peer) {
        peer.sendFrame(2020, Bytes()
                                 .i64(now())
                                 .i64(now() + 2000)
                                 .i32(1)
                                 .i64(45000)
                                 .i32(2)
                                 .player(5, "가", 12, -1, -1, 2)
                                 .player(6, "나", 9, -1, -1000, 3));
        ASSERT_TRUE(pumpUntil([] { return raceRunning(); }));
        ASSERT_TRUE(pumpUntil([] { return layer() && layer()->getListNodeCharacter()->size() == 3; }));
    }
    void startRace(RacePeer& peer) {
        enterRace(peer);
        peer.sendFrame(2002, Bytes().i64(now() + 1000));
        ASSERT_TRUE(pumpUntil([] { return layer()->getRoomState() == LayerGame::STATE_READY; }));
        peer.sendFrame(2004);
        ASSERT_TRUE(pumpUntil([] { return layer()->getRoomState() == LayerGame::STATE_START; }));
    }
};
