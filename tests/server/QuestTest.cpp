// Claiming a quest's reward.
#include "RewardsTest.h"

#include <limits>

using Quest = RewardsTest;

// Each case puts one quest at progress 1 and state 2, finished but not paid, then claims it
// through the protocol call. Rewards are measured as the difference between the member rows before
// and after, so the three cases can share one member.
TEST_F(Quest, AClaimPaysTheRewardAndHandsOutTheNextQuest) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    struct Case {
        int32_t questID;
        int64_t gold;
        int32_t cash, item;
    } cases[] = {
        {3, 1000, 0, -1}, // gold
        {4, 0, 10, -1},   // gems
        {6, 0, 0, 19},    // the wool beanie
    };
    for (const Case& c : cases) {
        putQuest(uid, c.questID, 1, 2);
        const server::Member before = memberRow(uid);
        auto doc = call("protocolMemberQuestRewardU", uid);
        ASSERT_EQ(code(doc), 1) << c.questID << " " << message(doc);
        const server::Member after = memberRow(uid);
        EXPECT_EQ(after.gold - before.gold, c.gold) << c.questID;
        EXPECT_EQ(after.cash - before.cash, c.cash) << c.questID;
        // The gold and gems cases carry -1 here and skip the equipment check.
        if (c.item >= 0) {
            EXPECT_EQ(levelOf(uid, c.item), 1);
        }
        // Done, and exactly one quest in progress: the first of the table not had yet.
        int32_t inProgress = 0, next = -1;
        for (const auto& q : doc["listMemberQuest"].GetArray()) {
            if (q["questID"].GetInt() == c.questID) {
                EXPECT_EQ(q["state"].GetInt(), 3);
            }
            if (q["state"].GetInt() != 1) continue;
            ++inProgress;
            next = q["questID"].GetInt();
        }
        EXPECT_EQ(inProgress, 1) << c.questID;
        EXPECT_GT(next, c.questID);
        putQuest(uid, next, 0, 0); // set aside, so the next case's quest is the one in play
        // With the claimed quest at state 3 and its successor put back to 0, nothing is left at
        // state 2, so a second claim must be refused and not pay again.
        EXPECT_EQ(message(call("protocolMemberQuestRewardU", uid)), "받을 수 있는 퀘스트 보상이 없습니다.");
    }
}

TEST_F(Quest, TheFirstTutorialQuestPaysTheRabbitHeadband) {
    const int64_t uid = newMember("device-a");
    putQuest(uid, 1, 1, 2);
    auto doc = call("protocolMemberQuestRewardU", uid);
    ASSERT_EQ(code(doc), 1) << message(doc);
    EXPECT_EQ(levelOf(uid, 2), 1);
    EXPECT_EQ(tables.equip(2)->equipType, 6); // a head item
}

TEST_F(Quest, AFullPurseKeepsTheGoldRewardWaiting) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    putQuest(uid, 3, 3, 2);
    // Ten below the int64 maximum has no room for quest 3's 1000 gold. The sum would overflow, so
    // the claim is refused whole and the quest stays at state 2.
    editMember(uid, [](server::Member& m) { m.gold = std::numeric_limits<int64_t>::max() - 10; });
    EXPECT_EQ(message(call("protocolMemberQuestRewardU", uid)), "더 이상 골드를 받을 수 없습니다.");
    EXPECT_EQ(quests(uid).back().state, 2);
}
