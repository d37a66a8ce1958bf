/*
 * Declares a reference-counted quest record whose fields come from the property macros and start
 * out as unset markers.
 */
#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// One quest. In its texts the two characters backslash and n stand for a line break.
class ObjectQuestDB : public engine::Ref {
public:
    ~ObjectQuestDB() override;

    DATA_PROPERTY(int, questID, QuestID)
    DATA_PROPERTY(int, questType, QuestType)
    DATA_PROPERTY(int, questSubType, QuestSubType)
    DATA_PROPERTY(int, questGoal, QuestGoal)
    DATA_PROPERTY_TEXT(questName, QuestName)
    DATA_PROPERTY_TEXT(questDesc1, QuestDesc1)
    DATA_PROPERTY_TEXT(questDesc2, QuestDesc2)
    DATA_PROPERTY_TEXT(questDesc3, QuestDesc3)
    DATA_PROPERTY(int, rewardType, RewardType)
    DATA_PROPERTY(int, rewardAmount, RewardAmount)
    DATA_PROPERTY(int, rewardReserveInt, RewardReserveInt)
    DATA_PROPERTY(float, rewardReserveFloat, RewardReserveFloat)

public:
    // Runs init() itself, so a record made with plain new already holds -1 and empty texts, and no
    // second init() call is needed before filling it.
    ObjectQuestDB();
    ENGINE_CREATE_FUNC(ObjectQuestDB)
    bool init();
};
