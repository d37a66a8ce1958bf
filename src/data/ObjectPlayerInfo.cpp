#include "data/ObjectPlayerInfo.h"

ObjectPlayerInfo::ObjectPlayerInfo() {
    init();
}

ObjectPlayerInfo::~ObjectPlayerInfo() = default;

bool ObjectPlayerInfo::init() {
    memberUID = -1;
    nickName.clear();
    skinID = -1;
    shirtsID = -1;
    pantsID = -1;
    hairID = -1;
    faceID = -1;
    headID = -1;
    decoID = -1;
    // Whoever puts a player into a room sets these two; they start at 0 so nothing reads garbage meanwhile.
    distance = 0;
    runningSpeed = 0.0f;
    targetTime = 1000;
    lineNumber = 0;
    rank = -1;
    record = -1;
    isTrackRecord = -1;
    rewardGold = 0;
    rewardAddGold = 0;
    goldMedalCount = 0;
    silverMedalCount = 0;
    bronzMedalCount = 0;
    medalPoint = 0;
    return true;
}
