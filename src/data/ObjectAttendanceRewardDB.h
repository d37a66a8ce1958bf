#pragma once

#include "data/DataProperty.h"
#include "engine/base/Ref.h"

#include <cstdint>

// The reward of one attendance day; the gift is coded as in the gift-box mail.
class ObjectAttendanceRewardDB : public engine::Ref {
public:
    ~ObjectAttendanceRewardDB() override;

    DATA_PROPERTY(int, attendance, Attendance)
    DATA_PROPERTY(int, giftType, GiftType)
    DATA_PROPERTY(int, amount, Amount)
    DATA_PROPERTY(int, reserveInt, ReserveInt)
    DATA_PROPERTY(int64_t, reserveLong, ReserveLong)
    DATA_PROPERTY_TEXT(reserveString, ReserveString)

public:
    ObjectAttendanceRewardDB();
    ENGINE_CREATE_FUNC(ObjectAttendanceRewardDB)
    bool init();
};
