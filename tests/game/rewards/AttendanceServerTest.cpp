// The attendance card against the reference server in this process: a member who has finished the tutorial
// claims the day the server counted, and the gift arrives in the gift box.
#include "rewards/AttendanceTest.h"

#include "api/InProcessApiServer.h"

namespace {

class AttendanceServerTest : public AttendanceTest {
protected:
    void SetUp() override {
        AttendanceTest::SetUp();
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        app()->setApiHost("127.0.0.1", reference.port());
    }
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        reference.stop();
        AttendanceTest::TearDown();
    }
    // One call, answered; its failure text when it failed.
    static std::string call(const std::function<void(Outcome&)>& start) {
        Outcome o;
        start(o);
        settle();
        if (o.successes == 1) return "";
        return o.failures.empty() ? "no answer" : o.failures[0];
    }

    InProcessApiServer reference;
};

TEST_F(AttendanceServerTest, TheClaimedDaysGiftArrivesAsAMail) {
    ASSERT_EQ(call([](Outcome& o) { app()->login(o.life, o.success(), o.failure(), o.update(), false); }), "");
    ObjectMemberData* member = user()->getObjectMemberData();
    member->setNickName("출석왕");
    ASSERT_EQ(
        call([](Outcome& o) { app()->protocolMemberDataNicknameGenderU(o.life, 0, -1, -1, o.success(), o.failure()); }),
        "");
    ASSERT_EQ(call([](Outcome& o) { app()->protocolMemberDataTutorialClearU(o.life, o.success(), o.failure()); }), "");
    ASSERT_EQ(member->getMemberGrade(), 2);

    ASSERT_EQ(call([](Outcome& o) { app()->attendance(o.life, o.success(), o.failure()); }), "");
    const int day = member->getAttendance();
    ASSERT_EQ(day, 1); // a new member's first day
    ASSERT_NE(member->getAttendanceReward(), 1);
    openAndWait(day, member->getAttendanceReward() == 1);
    EXPECT_EQ(stamps(), "00000000");
    claim();
    EXPECT_EQ(stamps(), "10000000");
    EXPECT_EQ(toastShown(), kTextRewarded);
    EXPECT_EQ(member->getAttendanceReward(), 1);

    ASSERT_EQ(call([](Outcome& o) { app()->loadMemberMailList(o.life, o.success(), o.failure()); }), "");
    int gifts = 0;
    for (ObjectMemberMail* mail : *user()->getListMemberMail())
        if (mail->getMessage() == "출석 1일째 선물") ++gifts;
    EXPECT_EQ(gifts, 1);
}

} // namespace
