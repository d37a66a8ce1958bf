#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// The member's progress on one quest, keyed by questID.
class ObjectMemberQuest : public engine::Ref {
public:
    ~ObjectMemberQuest() override;

    DATA_PROPERTY(int, questID, QuestID)
    DATA_PROPERTY(int, progress, Progress)
    DATA_PROPERTY(int, state, State)

public:
    ObjectMemberQuest();
    ENGINE_CREATE_FUNC(ObjectMemberQuest)
    bool init();
};
