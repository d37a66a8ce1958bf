/*
 * Declares the member's entry for one arena, with ticket, record and medal counts behind generated
 * accessors.
 */
#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// The member's statistics in one arena, keyed by arenaID.
class ObjectMemberArena : public engine::Ref {
public:
    ~ObjectMemberArena() override;

    DATA_PROPERTY(int64_t, memberUID, MemberUID)
    DATA_PROPERTY(int, arenaID, ArenaID)
    DATA_PROPERTY(int, ticket, Ticket)
    DATA_PROPERTY(int64_t, record, Record)
    DATA_PROPERTY(int, goldMedalCount, GoldMedalCount)
    DATA_PROPERTY(int, silverMedalCount, SilverMedalCount)
    DATA_PROPERTY(int, bronzeMedalCount, BronzeMedalCount)

public:
    // Runs init(), which replaces the zeros from the field declarations with -1.
    ObjectMemberArena();
    ENGINE_CREATE_FUNC(ObjectMemberArena)
    bool init();
};
