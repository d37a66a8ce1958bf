// The daily attendance card.
#include "RewardsTest.h"

using Attendance = RewardsTest;

// Each pass of the loop plays one day: read the card, collect the gift, then try to collect it
// again. Nine days are needed to go past the eighth stamp and see the card start over.
TEST_F(Attendance, EachDayItsGiftGoesToTheGiftBoxOnce) {
    const int64_t uid = registeredMember("device-a", "달리기왕"); // the login counted day 1
    for (int32_t day = 1; day <= 9; ++day) {
        // Day 8 gives 7 % 8 + 1 = 8 and day 9 gives 8 % 8 + 1 = 1.
        const int32_t card = (day - 1) % 8 + 1; // eight stamps, then round again
        auto today = call("protocolMemberAttendanceR", uid);
        ASSERT_EQ(code(today), 1) << message(today);
        EXPECT_EQ(today["memberData"]["attendance"].GetInt(), card) << day;
        EXPECT_EQ(today["memberData"]["attendanceReward"].GetInt(), 0) << day;

        auto reward = call("protocolAttendanceRewardU", uid);
        ASSERT_EQ(code(reward), 1) << message(reward);
        EXPECT_EQ(reward["memberData"]["attendanceReward"].GetInt(), 1);
        const auto& list = reward["listMemberMail"];
        // No gift mail is removed along the way, so the box holds one per day so far. Stopping
        // here on a mismatch also keeps Size() - 1 below from wrapping on an empty list.
        ASSERT_EQ(list.Size(), static_cast<rapidjson::SizeType>(day)) << day;
        const server::AttendanceRow& gift = *tables.attendance(card);
        const auto& mail = list[list.Size() - 1];
        EXPECT_EQ(mail["giftType"].GetInt(), gift.giftType) << day;
        EXPECT_EQ(mail["amount"].GetInt(), gift.amount) << day;
        EXPECT_EQ(mail["reserveInt"].GetInt(), gift.reserveInt) << day;
        EXPECT_EQ(mail["sendMemberUID"].GetInt64(), -1);

        EXPECT_EQ(message(call("protocolAttendanceRewardU", uid)), "이미 출석선물을 받았습니다.") << day;
        EXPECT_EQ(call("protocolMemberAttendanceR", uid)["memberData"]["attendanceReward"].GetInt(), 1);
        EXPECT_EQ(mails(uid).size(), static_cast<size_t>(day));
        // The next day comes without a new login: a game left open past midnight.
        now += kDay;
    }
}
