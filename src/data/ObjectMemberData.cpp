/*
 * Sets the member's defaults and computes the four abilities with worn equipment added. Each
 * getter passes its own value and two ObjectEquipDB getters to plusItem(), which joins three
 * sources: the look slots of this record, the equipment rows in DataBase and the owned copies in
 * UserData. Nothing is cached, so a change in any of them shows in the next call.
 */
#include "data/ObjectMemberData.h"

#include "data/DataBase.h"
#include "data/ObjectEquipDB.h"
#include "data/ObjectMemberEquip.h"
#include "data/UserData.h"

ObjectMemberData::ObjectMemberData() {
    init();
}

ObjectMemberData::~ObjectMemberData() = default;

bool ObjectMemberData::init() {
    memberUID = -1;
    memberGrade = -1;
    nickName.clear();
    cash = -1;
    gold = -1;
    gender = -1;
    acceleration = -1.0f;
    maxSpeed = -1.0f;
    endurance = -1.0f;
    boosterDuration = -1.0f;
    skinID = -1;
    shirtsID = -1;
    pantsID = -1;
    hairID = -1;
    faceID = -1;
    headID = -1;
    decoID = -1;
    trainingTotalTime = -1;
    trainingAddTime = -1;
    trainingFinishTime = -1;
    trainingUpdateTime = -1;
    trainingTouchSeconds = -1.0f;
    trainingTicketTime = -1;
    boosterMax = -1;
    boosterCurrent = -1;
    boostBoosterStartTime = -1;
    boostBoosterFinishTime = -1;
    attendance = -1;
    attendanceReward = -1;
    goldMedalCount = -1;
    silverMedalCount = -1;
    bronzeMedalCount = -1;
    reserveTime1 = -1;
    reserveTime2 = -1;
    reserveTime3 = -1;
    reserveTime4 = -1;
    reserveTime5 = -1;
    return true;
}

namespace {

using Field = float (ObjectEquipDB::*)() const;

// own + sum over the worn, owned items whose base value is above 0 of base + (L - 1) * perLevel.
float plusItem(const ObjectMemberData& member, float own, Field baseOf, Field perLevelOf) {
    // Keep this order: float sums round at each step, so another order can change the last digits.
    const int slots[] = {member.getSkinID(), member.getShirtsID(), member.getPantsID(), member.getHairID(),
                         member.getFaceID(), member.getHeadID(),   member.getDecoID()};
    auto* equipTable = DataBase::getInstance()->getMapEquipDB();
    auto* owned = UserData::getInstance()->getMapMemberEquip();
    float total = own;
    for (int id : slots) {
        // Skips slots left at -1 by init() and any other id below 1, before the table is searched.
        if (id <= 0) continue;
        ObjectEquipDB* row = equipTable->at(id);
        if (!row) continue;
        const float base = (row->*baseOf)();
        // Written as a negation so that a NaN base is skipped as well as zero and the -1 default.
        // The per-level step of such an item is ignored too.
        if (!(base > 0.0f)) continue;
        ObjectMemberEquip* copy = owned->at(id);
        // A worn item without an owned copy has no level to work with and adds nothing.
        if (!copy) continue;
        // The level comes from the server; widened so level - 1 cannot overflow.
        const float levelsAbove = static_cast<float>(static_cast<int64_t>(copy->getLevel()) - 1);
        // With a base of 2.0 and a step of 0.5, level 1 adds 2.0 and level 3 adds 2.0 + 2 * 0.5 =
        // 3.0.
        total += base + levelsAbove * (row->*perLevelOf)();
    }
    return total;
}

} // namespace

float ObjectMemberData::getAccelerationPlusItem() {
    return plusItem(*this, acceleration, &ObjectEquipDB::getEquipAcceleration,
                    &ObjectEquipDB::getAddAccelerationPerLevel);
}

float ObjectMemberData::getMaxSpeedPlusItem() {
    return plusItem(*this, maxSpeed, &ObjectEquipDB::getEquipMaxSpeed, &ObjectEquipDB::getAddMaxSpeedPerLevel);
}

float ObjectMemberData::getEndurancePlusItem() {
    return plusItem(*this, endurance, &ObjectEquipDB::getEquipEndurance, &ObjectEquipDB::getAddEndurancePerLevel);
}

float ObjectMemberData::getBoosterDurationPlusItem() {
    return plusItem(*this, boosterDuration, &ObjectEquipDB::getEquipBoosterDuration,
                    &ObjectEquipDB::getAddBoosterDurationPerLevel);
}
