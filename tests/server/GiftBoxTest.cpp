// The gift box's medal boxes and advertisement box.
#include "RewardsTest.h"

#include <string>

namespace {

// Opens gift boxes by type and compares each answer with the member's stored row. Types 1 to 3
// cost ten medals of one colour, and type 4 can be opened again only after a wait. Each test reads
// the row before opening, and expectGranted reads it again, so the difference must equal what the
// answer reports; nothing else may change the member in between.
class GiftBox : public RewardsTest {
protected:
    rapidjson::Document open(int64_t uid, int32_t type) {
        return call("protocolGiftBoxOpen", uid, "\"giftBoxType\":" + std::to_string(type));
    }
    // The box's reported contents are what the member got.
    void expectGranted(const rapidjson::Document& doc, const server::Member& before, int64_t uid) {
        const server::Member after = memberRow(uid);
        EXPECT_EQ(after.gold - before.gold, doc["goldCount"].GetInt());
        EXPECT_EQ(after.cash - before.cash, doc["cashCount"].GetInt());
        EXPECT_EQ(after.trainingTicketTime - before.trainingTicketTime, doc["trainingTicket"].GetInt());
        const int32_t item = doc["equipID"].GetInt();
        // A negative equipID means the box held no item. The level before the opening is not known
        // here, so an item need only be at level 1 or above.
        if (item >= 0) {
            EXPECT_GE(levelOf(uid, item), 1);
        }
    }
};

TEST_F(GiftBox, TenMedalsOfAColourOpenItsBox) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    struct Case {
        int32_t type;
        const char* tooFew;
    } cases[] = {{1, "금메달이 부족합니다."}, {2, "은메달이 부족합니다."}, {3, "동메달이 부족합니다."}};
    for (const Case& c : cases) {
        auto medals = [&](server::Member& m) -> int32_t& {
            return c.type == 1 ? m.goldMedalCount : c.type == 2 ? m.silverMedalCount : m.bronzeMedalCount;
        };
        // The chosen colour is one medal short while the other two have enough, so a box charged
        // to the wrong colour would open here and fail the test.
        editMember(uid, [&](server::Member& m) {
            m.goldMedalCount = m.silverMedalCount = m.bronzeMedalCount = 12;
            medals(m) = 9;
        });
        EXPECT_EQ(message(open(uid, c.type)), c.tooFew);
        server::Member before = memberRow(uid);
        EXPECT_EQ(medals(before), 9);

        // Twelve leaves a remainder to check: 12 - 10 = 2, and with the other colours still at 12
        // the sum is 2 + 12 + 12 = 26.
        editMember(uid, [&](server::Member& m) { medals(m) = 12; });
        before = memberRow(uid);
        auto doc = open(uid, c.type);
        ASSERT_EQ(code(doc), 1) << message(doc);
        expectGranted(doc, before, uid);
        server::Member after = memberRow(uid);
        EXPECT_EQ(medals(after), 2) << c.type;
        // The other colours are untouched.
        EXPECT_EQ(after.goldMedalCount + after.silverMedalCount + after.bronzeMedalCount, 26) << c.type;
    }
    for (int32_t type : {0, 5, -1}) EXPECT_EQ(message(open(uid, type)), "존재하지 않는 상자입니다.") << type;
}

TEST_F(GiftBox, OpeningAMedalBoxCountsForItsQuest) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    putQuest(uid, 3, 3, 3);
    putQuest(uid, 11, 0, 1); // open a medal box once
    editMember(uid, [](server::Member& m) { m.bronzeMedalCount = 10; });
    auto doc = open(uid, 3);
    ASSERT_EQ(code(doc), 1) << message(doc);
    for (const auto& q : quests(uid))
        if (q.questID == 11) {
            EXPECT_EQ(q.state, 2);
        }
}

TEST_F(GiftBox, TheAdvertisementBoxOpensOncePerWait) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    const int64_t wait = tables.configInt(11, 0); // 4 hours
    // Kept because the loop below moves now, and each step is relative to this first opening.
    const int64_t first = now;
    server::Member before = memberRow(uid);
    auto doc = open(uid, 4);
    ASSERT_EQ(code(doc), 1) << message(doc);
    expectGranted(doc, before, uid);
    EXPECT_EQ(doc["memberData"]["reserveTime1"].GetInt64(), first);

    struct Step {
        int64_t at;
        // The wait ends exactly at first + wait. Opening then starts a new wait, so one tick later
        // is refused again.
        bool opens;
    } steps[] = {{first + 1, false}, {first + wait - 1, false}, {first + wait, true}, {first + wait + 1, false}};
    for (const Step& s : steps) {
        now = s.at;
        before = memberRow(uid);
        auto again = open(uid, 4);
        EXPECT_EQ(code(again), s.opens ? 1 : 0) << s.at - first;
        if (s.opens) {
            expectGranted(again, before, uid);
        } else {
            EXPECT_EQ(message(again), "아직 상자를 열 수 없습니다.");
            EXPECT_EQ(memberRow(uid).gold, before.gold);
        }
    }
    // The refused try at first + wait + 1 left the stored opening time alone, so trying early does
    // not lengthen the wait.
    EXPECT_EQ(memberRow(uid).reserveTime1, first + wait);
}

} // namespace
