#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// The logged-in member's own record: identity, currencies, the four trained abilities, the seven look slots
// (skin, shirts, pants, hair, face, head, deco), training timers, booster gauge limits, medal counts and the
// server-kept timestamps. Every response carrying "memberData" overwrites all of it.
class ObjectMemberData : public engine::Ref {
public:
    ~ObjectMemberData() override;

    DATA_PROPERTY(int64_t, memberUID, MemberUID)
    DATA_PROPERTY(int, memberGrade, MemberGrade)
    DATA_PROPERTY_TEXT(nickName, NickName)
    DATA_PROPERTY(int, cash, Cash)
    DATA_PROPERTY(int64_t, gold, Gold)
    DATA_PROPERTY(int, gender, Gender)
    DATA_PROPERTY(float, acceleration, Acceleration)
    DATA_PROPERTY(float, maxSpeed, MaxSpeed)
    DATA_PROPERTY(float, endurance, Endurance)
    DATA_PROPERTY(float, boosterDuration, BoosterDuration)
    DATA_PROPERTY(int, skinID, SkinID)
    DATA_PROPERTY(int, shirtsID, ShirtsID)
    DATA_PROPERTY(int, pantsID, PantsID)
    DATA_PROPERTY(int, hairID, HairID)
    DATA_PROPERTY(int, faceID, FaceID)
    DATA_PROPERTY(int, headID, HeadID)
    DATA_PROPERTY(int, decoID, DecoID)
    DATA_PROPERTY(int64_t, trainingTotalTime, TrainingTotalTime)
    DATA_PROPERTY(int64_t, trainingAddTime, TrainingAddTime)
    DATA_PROPERTY(int64_t, trainingFinishTime, TrainingFinishTime)
    DATA_PROPERTY(int64_t, trainingUpdateTime, TrainingUpdateTime)
    DATA_PROPERTY(float, trainingTouchSeconds, TrainingTouchSeconds)
    DATA_PROPERTY(int, trainingTicketTime, TrainingTicketTime)
    DATA_PROPERTY(int, boosterMax, BoosterMax)
    DATA_PROPERTY(int, boosterCurrent, BoosterCurrent)
    DATA_PROPERTY(int64_t, boostBoosterStartTime, BoostBoosterStartTime)
    DATA_PROPERTY(int64_t, boostBoosterFinishTime, BoostBoosterFinishTime)
    DATA_PROPERTY(int, attendance, Attendance)
    DATA_PROPERTY(int, attendanceReward, AttendanceReward)
    DATA_PROPERTY(int, goldMedalCount, GoldMedalCount)
    DATA_PROPERTY(int, silverMedalCount, SilverMedalCount)
    DATA_PROPERTY(int, bronzeMedalCount, BronzeMedalCount)
    DATA_PROPERTY(int64_t, reserveTime1, ReserveTime1)
    DATA_PROPERTY(int64_t, reserveTime2, ReserveTime2)
    DATA_PROPERTY(int64_t, reserveTime3, ReserveTime3)
    DATA_PROPERTY(int64_t, reserveTime4, ReserveTime4)
    DATA_PROPERTY(int64_t, reserveTime5, ReserveTime5)

public:
    ObjectMemberData();
    ENGINE_CREATE_FUNC(ObjectMemberData)
    bool init();

    // The ability with the worn equipment added: the own value, plus for every look slot holding an item the
    // member owns whose base value for the ability is above 0, base + (level - 1) * per-level step. Single
    // precision, slot by slot in look-slot order.
    float getAccelerationPlusItem();
    float getMaxSpeedPlusItem();
    float getEndurancePlusItem();
    float getBoosterDurationPlusItem();
};
