#pragma once

// A race room as the race server leaves it after its room message: the own member (uid 77) in lane 1 and
// computer runners in the other lanes, in a mix of colours, hair and decorations, on a 10 m arena with a booster
// gauge of four taps. Shared by the scene's pixel comparison and its benchmark, so both draw the same race.
#include "data/DataBase.h"
#include "data/ObjectArenaDB.h"
#include "data/ObjectConfigDB.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"

#include <cstdint>
#include <string>

namespace racesetup {

constexpr int64_t kOwnUID = 77;

inline ObjectPlayerInfo* runner(int lane) {
    auto* info = ObjectPlayerInfo::create();
    info->setMemberUID(lane == 1 ? kOwnUID : -1000 - lane);
    info->setNickName(lane == 1 ? "달리기왕" : "컴퓨터" + std::to_string(lane));
    info->setLineNumber(lane);
    info->setSkinID(-1 - lane % 3);
    info->setShirtsID(-1 - lane % 12);
    info->setPantsID(-1 - (lane * 5) % 12);
    info->setHairID(lane % 2 ? 12 : 9);
    info->setFaceID(14);
    info->setHeadID(-1);
    info->setDecoID(lane == 1 ? -1 : -1000);
    info->setDistance(0);
    info->setRunningSpeed(0);
    return info;
}

// The member, the tables and a room of `runners` lanes.
inline void prepareRoom(int runners = 8) {
    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    member->setMemberUID(kOwnUID);
    member->setNickName("달리기왕");
    member->setAcceleration(0.5f);
    member->setMaxSpeed(12);
    member->setBoosterMax(100);
    member->setBoosterDuration(1);
    member->setMemberGrade(2);
    ObjectArenaDB* arena = ObjectArenaDB::create();
    arena->setArenaID(1);
    arena->setDistance(10);
    DataBase::getInstance()->getMapArenaDB()->insert(1, arena);
    ObjectConfigDB* gauge = ObjectConfigDB::create();
    gauge->setConfigID(9);
    gauge->setConfigInt(4);
    DataBase::getInstance()->getMapConfigDB()->insert(9, gauge);
    user->setArenaID(1);
    user->getMapRoomPlayerInfo()->clear();
    user->getListRoomPlayerInfo()->clear();
    for (int lane = 1; lane <= runners; ++lane) {
        ObjectPlayerInfo* info = runner(lane);
        user->getMapRoomPlayerInfo()->insert(info->getMemberUID(), info);
        user->getListRoomPlayerInfo()->pushBack(info);
    }
}

} // namespace racesetup
