// The daily attendance card: the day's count and its reward.
#include "ApiService.h"
#include "Rules.h"

#include <string>

namespace server {

namespace {

constexpr const char* kAlreadyTaken = "이미 출석선물을 받았습니다.";
constexpr const char* kNoGift = "오늘은 출석 선물이 없습니다.";

// Today's attendance day and whether its reward was taken, both in the member's data. A day that began
// since the login is counted here, so a game left open past midnight shows the new day.
Outcome attendance(Context& c) {
    if (rules::countAttendance(c.member, c.now) && !c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    return Outcome::ok();
}

// Once a day: the gift of the day's attendance row goes to the gift box as a mail.
Outcome attendanceReward(Context& c) {
    Member& m = c.member;
    rules::countAttendance(m, c.now);
    if (m.attendanceReward == 1) return Outcome::refuse(kAlreadyTaken);
    const AttendanceRow* row = c.tables.attendance(m.attendance);
    if (!row) return Outcome::refuse(kNoGift);
    const std::string message = "출석 " + std::to_string(m.attendance) + "일째 선물";
    if (!rules::sendGiftMail(c.store, m.memberUID, c.now, row->giftType, row->amount, row->reserveInt, message))
        return Outcome::refuse(text::kStorageFailed);
    m.attendanceReward = 1;
    if (!c.saveMember()) return Outcome::refuse(text::kStorageFailed);
    c.sendMails = true;
    return Outcome::ok();
}

} // namespace

void registerAttendanceOperations(ApiService& service) {
    service.addMemberOperation("protocolMemberAttendanceR", attendance);
    service.addMemberOperation("protocolAttendanceRewardU", attendanceReward);
}

} // namespace server
