#pragma once

#include "data/DataProperty.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

// One equipment item of the server's equipment table. equipType is the look slot it is worn in (1 skin,
// 2 shirts, 3 pants, 4 hair, 5 face, 6 head, 7 deco), equipGrade its rarity 1 to 5. priceEachType: 0 one
// currency (gold when priceGold is above 0, else gems), 1 gold and gems together.
class ObjectEquipDB : public engine::Ref {
public:
    ~ObjectEquipDB() override;

    DATA_PROPERTY(int, equipID, EquipID)
    DATA_PROPERTY(int, equipType, EquipType)
    DATA_PROPERTY(int, equipGrade, EquipGrade)
    DATA_PROPERTY(int, equipZOrder, EquipZOrder)
    DATA_PROPERTY_TEXT(equipName, EquipName)
    DATA_PROPERTY_TEXT(equipDesc, EquipDesc)
    DATA_PROPERTY(float, equipAcceleration, EquipAcceleration)
    DATA_PROPERTY(float, equipMaxSpeed, EquipMaxSpeed)
    DATA_PROPERTY(float, equipEndurance, EquipEndurance)
    DATA_PROPERTY(float, equipBoosterDuration, EquipBoosterDuration)
    DATA_PROPERTY(float, addAccelerationPerLevel, AddAccelerationPerLevel)
    DATA_PROPERTY(float, addMaxSpeedPerLevel, AddMaxSpeedPerLevel)
    DATA_PROPERTY(float, addEndurancePerLevel, AddEndurancePerLevel)
    DATA_PROPERTY(float, addBoosterDurationPerLevel, AddBoosterDurationPerLevel)
    DATA_PROPERTY(int, priceGold, PriceGold)
    DATA_PROPERTY(int, priceCash, PriceCash)
    DATA_PROPERTY(int, addPriceGoldPerLevel, AddPriceGoldPerLevel)
    DATA_PROPERTY(int, addPriceCashPerLevel, AddPriceCashPerLevel)
    DATA_PROPERTY(int, priceEachType, PriceEachType)
    DATA_PROPERTY(int, isShopAllow, IsShopAllow)
    // Anchor (0..1 in the picture) of the middle of the item picture's opaque pixels; (-1, -1) for the
    // colour-tinted types 1 to 3.
    DATA_PROPERTY(engine::Vec2, centerOfTexture, CenterOfTexture)

public:
    ObjectEquipDB();
    ENGINE_CREATE_FUNC(ObjectEquipDB)
    bool init();

    // Whether the member wears this item in the look slot of its type.
    bool isEquipItem();
    // Whether the member owns this item.
    bool isHaveItem();

    // What the next purchase or upgrade costs (OfLevel) and what the current level cost (OfBeforeLevel);
    // an item the member does not own costs its plain price. 32-bit arithmetic, as the server computes it.
    int getPriceGoldOfLevel();
    int getPriceGoldOfBeforeLevel();
    int getPriceCashOfLevel();
    int getPriceCashOfBeforeLevel();
};
