/*
 * Puts a quest record into its unset state, with -1 in the numbers and empty texts, at
 * construction or on a later init().
 */
#include "data/ObjectQuestDB.h"

ObjectQuestDB::ObjectQuestDB() {
    init();
}

ObjectQuestDB::~ObjectQuestDB() = default;

bool ObjectQuestDB::init() {
    questID = -1;
    questType = -1;
    questSubType = -1;
    questGoal = -1;
    questName.clear();
    questDesc1.clear();
    questDesc2.clear();
    questDesc3.clear();
    rewardType = -1;
    rewardAmount = -1;
    rewardReserveInt = -1;
    rewardReserveFloat = -1.0f;
    return true;
}
