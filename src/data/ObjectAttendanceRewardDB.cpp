/*
 * Starts an attendance reward with -1 in its numbers and an empty reserve text; init() reports
 * success each time.
 */
#include "data/ObjectAttendanceRewardDB.h"

ObjectAttendanceRewardDB::ObjectAttendanceRewardDB() {
    init();
}

ObjectAttendanceRewardDB::~ObjectAttendanceRewardDB() = default;

bool ObjectAttendanceRewardDB::init() {
    attendance = -1;
    giftType = -1;
    amount = -1;
    reserveInt = -1;
    reserveLong = -1;
    reserveString.clear();
    return true;
}
