/*
 * Declares a row of the arena table as a reference-counted object whose fields are reached through
 * generated virtual getters and setters. Gold and gem rewards are separate fields for each medal,
 * while finishing has a gold reward only.
 */
#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// One arena (race venue): entry fee, course length and the rewards by place.
class ObjectArenaDB : public engine::Ref {
public:
    ~ObjectArenaDB() override;

    DATA_PROPERTY(int, arenaID, ArenaID)
    DATA_PROPERTY_TEXT(arenaName, ArenaName)
    DATA_PROPERTY_TEXT(arenaDesc, ArenaDesc)
    DATA_PROPERTY(int, admissionFee, AdmissionFee)
    DATA_PROPERTY(int, distance, Distance)
    DATA_PROPERTY(int, goldMedalRewardGold, GoldMedalRewardGold)
    DATA_PROPERTY(int, goldMedalRewardCash, GoldMedalRewardCash)
    DATA_PROPERTY(int, silverMedalRewardGold, SilverMedalRewardGold)
    DATA_PROPERTY(int, silverMedalRewardCash, SilverMedalRewardCash)
    DATA_PROPERTY(int, bronzeMedalRewardGold, BronzeMedalRewardGold)
    DATA_PROPERTY(int, bronzeMedalRewardCash, BronzeMedalRewardCash)
    DATA_PROPERTY(int, finishRewardGold, FinishRewardGold)

public:
    // Calls init() itself, so a row has its defaults as soon as it is constructed.
    ObjectArenaDB();
    ENGINE_CREATE_FUNC(ObjectArenaDB)
    bool init();
};
