/*
 * Sets a new arena row to its start state: its numbers are -1 and both texts are empty until the
 * setters fill them.
 */
#include "data/ObjectArenaDB.h"

ObjectArenaDB::ObjectArenaDB() {
    init();
}

ObjectArenaDB::~ObjectArenaDB() = default;

bool ObjectArenaDB::init() {
    arenaID = -1;
    arenaName.clear();
    arenaDesc.clear();
    admissionFee = -1;
    distance = -1;
    goldMedalRewardGold = -1;
    goldMedalRewardCash = -1;
    silverMedalRewardGold = -1;
    silverMedalRewardCash = -1;
    bronzeMedalRewardGold = -1;
    bronzeMedalRewardCash = -1;
    finishRewardGold = -1;
    return true;
}
