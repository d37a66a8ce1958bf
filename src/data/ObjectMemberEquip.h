#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// One equipment item the member owns, keyed by equipID; at level 1 it adds exactly its base values.
class ObjectMemberEquip : public engine::Ref {
public:
    ~ObjectMemberEquip() override;

    DATA_PROPERTY(int64_t, memberUID, MemberUID)
    DATA_PROPERTY(int, equipID, EquipID)
    DATA_PROPERTY(int, level, Level)

public:
    ObjectMemberEquip();
    ENGINE_CREATE_FUNC(ObjectMemberEquip)
    bool init();
};
