/*
 * Answers whether the member wears or owns an equipment item and works out its level-dependent
 * prices. The row holds only table values; the worn look and the owned copies are read from
 * UserData on each call, so results follow the member's current state. The four price methods
 * share ownedLevel() and fall back to the plain price when there is no copy.
 */
#include "data/ObjectEquipDB.h"

#include "data/ObjectMemberData.h"
#include "data/ObjectMemberEquip.h"
#include "data/UserData.h"

#include <cstdint>

namespace {

// Two's-complement 32-bit wrap-around, without the undefined behaviour of signed overflow.
int add32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
int mul32(int a, int b) {
    return static_cast<int>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// Gold price steps grow with the level reached.
int goldLevelFactor(int level) {
    // The upper bounds are inclusive: level 100 still gives 1 and level 101 gives 4. Zero and
    // negative levels also give 1.
    if (level <= 100) return 1;
    if (level <= 500) return 4;
    if (level <= 1000) return 8;
    if (level <= 2000) return 16;
    return 32;
}

// The level of the member's copy of the item, or false when he has none.
bool ownedLevel(int equipID, int& level) {
    ObjectMemberEquip* copy = UserData::getInstance()->getMapMemberEquip()->at(equipID);
    // level is left untouched here, so callers must test the result before using it.
    if (!copy) return false;
    level = copy->getLevel();
    return true;
}

} // namespace

ObjectEquipDB::ObjectEquipDB() {
    init();
}

ObjectEquipDB::~ObjectEquipDB() = default;

bool ObjectEquipDB::init() {
    equipID = -1;
    equipType = -1;
    equipGrade = -1;
    // Starts at 0, unlike the other numbers, which start at -1.
    equipZOrder = 0;
    equipName.clear();
    equipDesc.clear();
    equipAcceleration = -1.0f;
    equipMaxSpeed = -1.0f;
    equipEndurance = -1.0f;
    equipBoosterDuration = -1.0f;
    addAccelerationPerLevel = -1.0f;
    addMaxSpeedPerLevel = -1.0f;
    addEndurancePerLevel = -1.0f;
    addBoosterDurationPerLevel = -1.0f;
    priceGold = -1;
    priceCash = -1;
    addPriceGoldPerLevel = -1;
    addPriceCashPerLevel = -1;
    priceEachType = -1;
    isShopAllow = -1;
    centerOfTexture = engine::Vec2(-1.0f, -1.0f);
    return true;
}

bool ObjectEquipDB::isEquipItem() {
    ObjectMemberData* member = UserData::getInstance()->getObjectMemberData();
    // Without a member record nothing counts as worn.
    if (!member) return false;
    switch (equipType) {
    case 1:
        return member->getSkinID() == equipID;
    case 2:
        return member->getShirtsID() == equipID;
    case 3:
        return member->getPantsID() == equipID;
    case 4:
        return member->getHairID() == equipID;
    case 5:
        return member->getFaceID() == equipID;
    case 6:
        return member->getHeadID() == equipID;
    case 7:
        return member->getDecoID() == equipID;
    default:
        return false;
    }
}

bool ObjectEquipDB::isHaveItem() {
    return UserData::getInstance()->getMapMemberEquip()->contains(equipID);
}

int ObjectEquipDB::getPriceGoldOfLevel() {
    int level = 0;
    if (!ownedLevel(equipID, level)) return priceGold;
    // The factor applies to the whole level, not just the part above a bound. With a price of 1000
    // and a step of 10, level 100 gives 1000 + 1 * 10 * 100 = 2000 and level 101 gives 1000 + 4 *
    // 10 * 101 = 5040.
    return add32(priceGold, mul32(mul32(goldLevelFactor(level), addPriceGoldPerLevel), level));
}

int ObjectEquipDB::getPriceGoldOfBeforeLevel() {
    int level = 0;
    if (!ownedLevel(equipID, level)) return priceGold;
    const int before = add32(level, -1);
    // The factor is chosen from the lowered level too: at level 101 it is that of level 100, so
    // the same item gives 2000. At level 1 the added part is 0.
    return add32(priceGold, mul32(mul32(goldLevelFactor(before), addPriceGoldPerLevel), before));
}

int ObjectEquipDB::getPriceCashOfLevel() {
    int level = 0;
    if (!ownedLevel(equipID, level)) return priceCash;
    // Gems have no level factor: a price of 50 with a step of 5 gives 65 at level 3.
    return add32(priceCash, mul32(level, addPriceCashPerLevel));
}

int ObjectEquipDB::getPriceCashOfBeforeLevel() {
    int level = 0;
    if (!ownedLevel(equipID, level)) return priceCash;
    // One level lower than above: the same item gives 60 at level 3 and its plain 50 at level 1.
    return add32(priceCash, mul32(add32(level, -1), addPriceCashPerLevel));
}
