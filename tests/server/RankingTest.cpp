// The ranking board: best records per arena, the medal rankings of today and yesterday and their rewards.
#include "RewardsTest.h"

#include <iterator>
#include <string>
#include <vector>

namespace {

// Checks the ranking board from the outside: races are recorded through the rewards fixture, then
// the board is requested as a given member and its JSON compared with hand-worked standings. One
// test covers best records per arena, one the medal lists of today and yesterday, one the gems
// mailed for yesterday's places. Moving the shared clock `now` by `kDay` turns today's medals into
// yesterday's, so races must be placed before that step.
class Ranking : public RewardsTest {
protected:
    // A race in which the member alone is placed `rank` (1–3 win a medal).
    void place(int64_t uid, int32_t arenaID, int32_t rank, int64_t recordMs = 30000) {
        // The counter gives each race of a test its own name, "race-0", "race-1" and so on. A
        // failed assertion here leaves only this helper; the test itself runs on.
        ASSERT_EQ(raceWithBots("race-" + std::to_string(races++), arenaID, uid, rank, true, recordMs).status,
                  server::RaceRecording::Status::RECORDED);
    }
    rapidjson::Document board(int64_t uid) {
        auto doc = call("protocolMemberRankListR", uid);
        EXPECT_EQ(code(doc), 1) << message(doc);
        return doc;
    }
    int races = 0;
};

// All places are 4 or 5, so no medals are involved and only times count. In arena 1 b's 28000
// beats a's 30000, and a's later 35000 changes nothing.
TEST_F(Ranking, RaceRankingsListTheBestRecordsOfArenasOneToFive) {
    const int64_t a = registeredMember("device-a", "가나다");
    const int64_t b = registeredMember("device-b", "라마바");
    const int64_t c = registeredMember("device-c", "사아자");
    place(a, 1, 4, 30000);
    place(b, 1, 4, 28000);
    place(a, 1, 5, 35000); // slower than a's best: the best stays
    place(c, 2, 4, 40000);
    place(a, 5, 4, 50000);
    place(b, 6, 4, 60000);

    auto doc = board(a);
    const auto& lists = doc["listMemberRank"];
    // Must hold before the fixed indexes below are used. b's race in arena 6 has to leave no sixth
    // list.
    ASSERT_EQ(lists.Size(), 5u); // the game adds arena 6 as an empty tab
    for (rapidjson::SizeType i = 0; i < lists.Size(); ++i)
        EXPECT_EQ(lists[i]["arenaID"].GetInt(), static_cast<int>(i) + 1);
    const auto& arena1 = lists[0]["listMemberRankArenaID"];
    ASSERT_EQ(arena1.Size(), 2u);
    EXPECT_EQ(arena1[0]["rank"].GetInt(), 1);
    EXPECT_EQ(arena1[0]["memberUID"].GetInt64(), b);
    EXPECT_STREQ(arena1[0]["nickname"].GetString(), "라마바");
    EXPECT_EQ(arena1[0]["record"].GetInt64(), 28000);
    EXPECT_EQ(arena1[0]["hairID"].GetInt(), 12);
    EXPECT_EQ(arena1[0]["faceID"].GetInt(), 14);
    EXPECT_EQ(arena1[1]["memberUID"].GetInt64(), a);
    EXPECT_EQ(arena1[1]["record"].GetInt64(), 30000);
    EXPECT_EQ(lists[1]["listMemberRankArenaID"].Size(), 1u);
    EXPECT_TRUE(lists[2]["listMemberRankArenaID"].Empty());

    // The expected rows for a, who asked: second in arena 1, first in arena 5. Arena 2 has c's
    // record but none of a's, so it too gives rank -1 and record 0.
    struct Mine {
        int32_t arenaID, rank;
        int64_t record;
    } mine[] = {{1, 2, 30000}, {2, -1, 0}, {3, -1, 0}, {4, -1, 0}, {5, 1, 50000}};
    const auto& my = doc["listMemberRankMy"];
    ASSERT_EQ(my.Size(), 5u);
    for (rapidjson::SizeType i = 0; i < my.Size(); ++i) {
        EXPECT_EQ(my[i]["arenaID"].GetInt(), mine[i].arenaID);
        EXPECT_EQ(my[i]["myRank"].GetInt(), mine[i].rank) << mine[i].arenaID;
        EXPECT_EQ(my[i]["myRecord"].GetInt64(), mine[i].record) << mine[i].arenaID;
    }
}

// Gold counts 3 points, silver 2, bronze 1. The clock steps between races matter: a and e both end
// on 3, and a stands higher for having got there 2000 ms sooner.
TEST_F(Ranking, MedalRankingsOfTodayAndYesterdayByPoints) {
    const int64_t a = registeredMember("device-a", "가나다");
    const int64_t b = registeredMember("device-b", "라마바");
    const int64_t c = registeredMember("device-c", "사아자");
    const int64_t e = registeredMember("device-e", "차카타");
    const int64_t none = registeredMember("device-f", "파하");
    place(a, 1, 1); // 3 points
    now += 1000;
    place(b, 1, 2);
    place(b, 1, 2); // 4 points
    place(c, 1, 3); // 1 point
    place(e, 1, 2);
    now += 1000;
    place(e, 1, 3); // 3 points, reached after a: below a
    // Fourth place earns no medal, so this member raced today and still must be missing from the
    // list.
    place(none, 1, 4);

    struct Row {
        int64_t uid;
        int32_t gold, silver, bronze, point;
    } expected[] = {{b, 0, 2, 0, 4}, {a, 1, 0, 0, 3}, {e, 0, 1, 1, 3}, {c, 0, 0, 1, 1}};
    // Used for both days, since the same rows must reappear as yesterday's. The size check guards
    // `expected[i]`, though its failure ends only the lambda.
    auto checkList = [&](const rapidjson::Value& list) {
        ASSERT_EQ(list.Size(), std::size(expected));
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i) {
            EXPECT_EQ(list[i]["rank"].GetInt(), static_cast<int>(i) + 1);
            EXPECT_EQ(list[i]["memberUID"].GetInt64(), expected[i].uid) << i;
            EXPECT_EQ(list[i]["goldMedalCount"].GetInt(), expected[i].gold) << i;
            EXPECT_EQ(list[i]["silverMedalCount"].GetInt(), expected[i].silver) << i;
            EXPECT_EQ(list[i]["bronzeMedalCount"].GetInt(), expected[i].bronze) << i;
            EXPECT_EQ(list[i]["medalPoint"].GetInt(), expected[i].point) << i;
        }
    };
    auto today = board(e);
    checkList(today["listMemberMedalRank"]);
    EXPECT_EQ(today["memberMedalRankMy"]["rank"].GetInt(), 3);
    EXPECT_EQ(today["memberMedalRankMy"]["medalPoint"].GetInt(), 3);
    EXPECT_TRUE(today["listPreMemberMedalRank"].Empty());
    EXPECT_EQ(today["preMemberMedalRankMy"]["rank"].GetInt(), -1);
    auto unranked = board(none);
    EXPECT_EQ(unranked["memberMedalRankMy"]["rank"].GetInt(), -1);
    EXPECT_EQ(unranked["memberMedalRankMy"]["medalPoint"].GetInt(), 0);
    EXPECT_EQ(unranked["memberMedalRankMy"]["memberUID"].GetInt64(), none);

    now += kDay;
    auto tomorrow = board(e);
    EXPECT_TRUE(tomorrow["listMemberMedalRank"].Empty());
    EXPECT_EQ(tomorrow["memberMedalRankMy"]["rank"].GetInt(), -1);
    checkList(tomorrow["listPreMemberMedalRank"]);
    EXPECT_EQ(tomorrow["preMemberMedalRankMy"]["rank"].GetInt(), 3);
}

TEST_F(Ranking, YesterdaysTopFiveGetTheirGemsByMailOnce) {
    std::vector<int64_t> members;
    const char* names[] = {"일등", "이등", "삼등", "사등", "오등", "육등"};
    for (int i = 0; i < 6; ++i) members.push_back(registeredMember("device-" + std::to_string(i), names[i]));
    // Member i wins 6 − i gold medals: the list's order is theirs.
    for (int i = 0; i < 6; ++i)
        for (int n = 0; n < 6 - i; ++n) place(members[static_cast<size_t>(i)], 1, 1);
    // No gems may be mailed while the day of the medals is still running.
    for (int64_t uid : members) EXPECT_TRUE(mails(uid).empty());

    now += kDay;
    for (int round = 0; round < 2; ++round) { // the second login of the day pays nothing more
        // The sixth member logs in, not a winner: the five must have their mail without logging in
        // themselves.
        ASSERT_EQ(code(loginAs("device-5")), 1);
        const int32_t gems[] = {300, 200, 150, 100, 50};
        for (size_t i = 0; i < 6; ++i) {
            const auto list = mails(members[i]);
            // Sixth place gets nothing, and skipping it keeps `gems`, which has five entries, from
            // being read past its end.
            if (i == 5) {
                EXPECT_TRUE(list.empty());
                continue;
            }
            // Still one mail in the second round; a repeated payment would make it two.
            ASSERT_EQ(list.size(), 1u) << i;
            EXPECT_EQ(list[0].giftType, 1);
            EXPECT_EQ(list[0].amount, gems[i]) << i;
            EXPECT_EQ(list[0].sendMemberUID, -1);
        }
    }
}

} // namespace
