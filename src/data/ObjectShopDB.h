#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// One shop entry, keyed by its text key: the gems, gold, look items (look-slot order) and tickets it grants.
class ObjectShopDB : public engine::Ref {
public:
    ~ObjectShopDB() override;

    DATA_PROPERTY_TEXT(itemKey, ItemKey)
    DATA_PROPERTY(int64_t, cash, Cash)
    DATA_PROPERTY(int64_t, gold, Gold)
    DATA_PROPERTY(int, skinID, SkinID)
    DATA_PROPERTY(int, shirtsID, ShirtsID)
    DATA_PROPERTY(int, pantsID, PantsID)
    DATA_PROPERTY(int, hairID, HairID)
    DATA_PROPERTY(int, faceID, FaceID)
    DATA_PROPERTY(int, headID, HeadID)
    DATA_PROPERTY(int, decoID, DecoID)
    DATA_PROPERTY(int, trainingTicketTime, TrainingTicketTime)

public:
    ObjectShopDB();
    ENGINE_CREATE_FUNC(ObjectShopDB)
    bool init();
};
