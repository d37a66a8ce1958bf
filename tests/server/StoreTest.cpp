// The store: boosters, the gold exchange, the refresh and the advertisement's gold.
#include "ServerTest.h"

#include <limits>
#include <string>

namespace {

// Drives the shop operations over HTTP and checks both the answer and the stored member row. A
// test typically registers a member with a chosen gem balance, edits his row straight in the
// database to reach an edge state, posts the operation and compares message and balances. The
// service reads its time from `now`, which moves only when a test adds to it, so waits and booster
// ends can be checked to the millisecond. After a refusal the row is usually read back to show
// that nothing was taken.
constexpr int64_t kMinute = 60000;

class Store : public ServerTest {
protected:
    // Overwrites the gems after registration, so the balance does not depend on what a new member
    // is given; the gold is left as it is, which is why tests read it first. Device and nickname
    // are fixed, so call it once per test.
    int64_t richMember(int32_t cash) {
        const int64_t uid = registeredMember("device-a", "달리기왕");
        editMember(uid, [&](server::Member& m) { m.cash = cash; });
        return uid;
    }
    rapidjson::Document booster(int64_t uid, int32_t type) {
        return call("protocolBuyBooster", uid, "\"boosterType\":" + std::to_string(type));
    }
    rapidjson::Document exchange(int64_t uid, int64_t cash) {
        return call("protocolExchangeCashToGold", uid, "\"cash\":" + std::to_string(cash));
    }
};

TEST_F(Store, TapBoosterCostsMoreForEachHalfSecondAndStopsAtTen) {
    const int64_t uid = richMember(0);
    // The price follows the seconds already held, 20 gems for each: 1.5 s costs 30, 9.5 s costs
    // 190.
    struct Case {
        float seconds;
        int32_t price;
    } cases[] = {{1.0f, 20}, {1.5f, 30}, {2.0f, 40}, {9.5f, 190}};
    for (const Case& c : cases) {
        editMember(uid, [&](server::Member& m) {
            // Each case sets its own seconds and starts one gem short, then gets exactly the
            // price, so a price wrong in either direction shows up.
            m.trainingTouchSeconds = c.seconds;
            m.cash = c.price - 1;
        });
        EXPECT_EQ(message(booster(uid, 1)), "보석이 부족합니다.") << c.seconds;
        EXPECT_EQ(memberRow(uid).trainingTouchSeconds, c.seconds);
        editMember(uid, [&](server::Member& m) { m.cash = c.price; });
        auto doc = booster(uid, 1);
        ASSERT_EQ(code(doc), 1) << c.seconds << " " << message(doc);
        EXPECT_EQ(doc["memberData"]["cash"].GetInt(), 0) << c.seconds;
        // Half seconds are exact in binary, so the values can be compared for equality even after
        // the trip through JSON as a double.
        EXPECT_EQ(static_cast<float>(doc["memberData"]["trainingTouchSeconds"].GetDouble()), c.seconds + 0.5f);
    }
    // The last case left the row at 9.5 + 0.5 = 10 s. With 1000 gems, only the cap can be the
    // reason for the refusal.
    editMember(uid, [](server::Member& m) { m.cash = 1000; });
    auto capped = booster(uid, 1);
    EXPECT_EQ(message(capped), "TAP 부스터는 터치당 10초까지만 올릴 수 있습니다.");
    EXPECT_EQ(memberRow(uid).cash, 1000);
}

TEST_F(Store, TimedBoosterStartsNowOrExtendsTheOneInForce) {
    const int64_t uid = richMember(100);
    const int64_t bought = now;
    auto first = booster(uid, 2);
    ASSERT_EQ(code(first), 1) << message(first);
    EXPECT_EQ(first["memberData"]["cash"].GetInt(), 70);
    EXPECT_EQ(first["memberData"]["boostBoosterStartTime"].GetInt64(), bought);
    EXPECT_EQ(first["memberData"]["boostBoosterFinishTime"].GetInt64(), bought + 30 * kMinute);

    // Twenty minutes are still left, so the new 30 are added to the old end, giving bought + 60,
    // and the start stays.
    now += 10 * kMinute;
    auto second = booster(uid, 2);
    EXPECT_EQ(second["memberData"]["boostBoosterStartTime"].GetInt64(), bought);
    EXPECT_EQ(second["memberData"]["boostBoosterFinishTime"].GetInt64(), bought + 60 * kMinute);

    // The clock is now at bought + 130 minutes, past the end at bought + 60, so the next purchase
    // starts afresh.
    now += 2 * kHour;
    auto later = booster(uid, 2);
    EXPECT_EQ(later["memberData"]["boostBoosterStartTime"].GetInt64(), now);
    EXPECT_EQ(later["memberData"]["boostBoosterFinishTime"].GetInt64(), now + 30 * kMinute);
    // Three purchases at 30 gems each leave 10 of the 100, too few for a fourth.
    EXPECT_EQ(later["memberData"]["cash"].GetInt(), 10);
    EXPECT_EQ(message(booster(uid, 2)), "보석이 부족합니다.");
    EXPECT_EQ(memberRow(uid).cash, 10);
}

TEST_F(Store, OnlyTheTwoBoostersAreSold) {
    const int64_t uid = richMember(1000);
    for (int32_t type : {0, 3, -1, std::numeric_limits<int32_t>::max()})
        EXPECT_EQ(message(booster(uid, type)), "존재하지 않는 부스터입니다.") << type;
    // A string in place of the number is refused as a malformed request, not as an unknown
    // booster.
    EXPECT_EQ(message(call("protocolBuyBooster", uid, "\"boosterType\":\"1\"")), "잘못된 요청입니다.");
    EXPECT_EQ(memberRow(uid).cash, 1000);
}

TEST_F(Store, ExchangeTurnsOwnedGemsIntoGold) {
    const int64_t uid = richMember(50);
    const int64_t gold = memberRow(uid).gold;
    // The cases share one member and run in order, so balances carry over: 1 gem gives 200 gold,
    // then 49 give 9800, together 10000. `cash` is 64 bits wide so that a number beyond int32 can
    // be sent too.
    struct Case {
        int64_t cash;
        const char* refusal; // nullptr: done
        int32_t cashAfter;
        int64_t goldAfter;
    } cases[] = {
        {0, "교환할 보석 개수를 확인해주세요.", 50, gold},
        {-1, "교환할 보석 개수를 확인해주세요.", 50, gold},
        {std::numeric_limits<int32_t>::min(), "교환할 보석 개수를 확인해주세요.", 50, gold},
        {51, "보석이 부족합니다.", 50, gold},
        {std::numeric_limits<int32_t>::max(), "보석이 부족합니다.", 50, gold},
        {int64_t{1} << 40, "잘못된 요청입니다.", 50, gold}, // not an int
        {1, nullptr, 49, gold + 200},
        {49, nullptr, 0, gold + 10000}, // all of them
    };
    for (const Case& c : cases) {
        auto doc = exchange(uid, c.cash);
        EXPECT_EQ(code(doc), c.refusal ? 0 : 1) << c.cash;
        if (c.refusal) {
            EXPECT_EQ(message(doc), c.refusal) << c.cash;
        }
        const server::Member m = memberRow(uid);
        EXPECT_EQ(m.cash, c.cashAfter) << c.cash;
        EXPECT_EQ(m.gold, c.goldAfter) << c.cash;
    }
    // Gold that would pass what a balance holds is refused whole.
    editMember(uid, [](server::Member& m) {
        m.cash = 10;
        // There is room for 100 more gold but one gem brings 200, so the exchange must fail and
        // keep the gem.
        m.gold = std::numeric_limits<int64_t>::max() - 100;
    });
    EXPECT_EQ(message(exchange(uid, 1)), "더 이상 골드를 받을 수 없습니다.");
    EXPECT_EQ(memberRow(uid).cash, 10);
}

TEST_F(Store, RefreshCostsItsGems) {
    const int64_t uid = richMember(5);
    auto doc = call("protocolShopRefresh", uid);
    ASSERT_EQ(code(doc), 1) << message(doc);
    EXPECT_EQ(doc["memberData"]["cash"].GetInt(), 0);
    EXPECT_EQ(message(call("protocolShopRefresh", uid)), "보석이 부족합니다.");
}

TEST_F(Store, AdvertisementGoldOncePerWait) {
    const int64_t uid = richMember(0);
    const int64_t gold = memberRow(uid).gold;
    auto first = call("protocolArenaGoldAdU", uid);
    ASSERT_EQ(code(first), 1) << message(first);
    EXPECT_EQ(first["memberData"]["gold"].GetInt64(), gold + 500);
    EXPECT_EQ(first["memberData"]["reserveTime2"].GetInt64(), now);

    // The steps add up from the first claim: 9:00, 9:59.5, then exactly 10:00, which is granted.
    // One millisecond later a new wait is running, and its 9:59.999 is rounded up to 10:00.
    struct Case {
        int64_t step;
        const char* refusal;
    } cases[] = {
        {9 * kMinute, "01:00 이후 골드를 획득 할 수 있습니다."},
        {59 * 1000 + 500, "00:01 이후 골드를 획득 할 수 있습니다."}, // half a second left shows as one
        {500, nullptr},
        {1, "10:00 이후 골드를 획득 할 수 있습니다."},
    };
    int64_t expected = gold + 500;
    for (const Case& c : cases) {
        now += c.step;
        auto doc = call("protocolArenaGoldAdU", uid);
        if (c.refusal) {
            EXPECT_EQ(message(doc), c.refusal);
        } else {
            ASSERT_EQ(code(doc), 1) << message(doc);
            expected += 500;
        }
        EXPECT_EQ(memberRow(uid).gold, expected);
    }
    // With -1 as the last claim no wait is in force, so the refusal comes from the balance: 499
    // below the maximum, 500 gold is one too many.
    editMember(uid, [](server::Member& m) {
        m.reserveTime2 = -1;
        m.gold = std::numeric_limits<int64_t>::max() - 499;
    });
    EXPECT_EQ(message(call("protocolArenaGoldAdU", uid)), "더 이상 골드를 받을 수 없습니다.");
    // A refused claim must not start a new wait.
    EXPECT_EQ(memberRow(uid).reserveTime2, -1);
}

} // namespace
