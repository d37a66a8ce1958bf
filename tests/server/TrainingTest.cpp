// Training: start, reported taps and the advertisement, the result, finishing at once.
#include "ServerTest.h"

#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

namespace {

constexpr int64_t kMinute = 60000;

class Training : public ServerTest {
protected:
    // A training of `total` with `left` to go and nothing credited yet, last changed long ago (so the
    // player could have tapped as much as any test reports).
    void running(int64_t uid, int64_t total, int64_t left) {
        const int64_t at = now;
        editMember(uid, [&](server::Member& m) {
            m.trainingTotalTime = total;
            m.trainingFinishTime = at + left;
            m.trainingAddTime = 0;
            m.trainingUpdateTime = at - 1000 * kHour;
        });
    }
    // As if the training had last changed long ago: the next report's taps are all believable.
    void restedSinceLastReport(int64_t uid) {
        const int64_t at = now;
        editMember(uid, [&](server::Member& m) { m.trainingUpdateTime = at - 1000 * kHour; });
    }
    void putQuest(int64_t uid, int32_t questID, int32_t progress, int32_t state) {
        store->begin();
        ASSERT_TRUE(store->putQuest(uid, server::MemberQuest{questID, progress, state}));
        ASSERT_TRUE(store->commit());
    }
    server::MemberQuest quest(int64_t uid, int32_t questID) {
        store->begin();
        const auto quests = store->listQuests(uid);
        store->commit();
        for (const auto& q : quests)
            if (q.questID == questID) return q;
        return {};
    }
    rapidjson::Document forced(int64_t uid, int64_t taps, int32_t useCash, int32_t useTicket) {
        return call("protocolTrainingResultForced", uid,
                    "\"trainingAddTime\":" + std::to_string(taps) + ",\"useCash\":" + std::to_string(useCash) +
                        ",\"useTicket\":" + std::to_string(useTicket));
    }
    rapidjson::Document result(int64_t uid, int64_t taps) {
        return call("protocolTrainingResult", uid, "\"trainingAddTime\":" + std::to_string(taps));
    }
    struct ConfigRow {
        int32_t configInt;
        double configFloat;
        std::string configString;
    };
    // Serves from here on a copy of the tables with these configuration rows replaced; members stay.
    void reopenWithConfig(const std::map<int32_t, ConfigRow>& rows) {
        closeServer();
        const auto copy = folder / ("tables-" + std::to_string(++_copies));
        std::filesystem::copy(RUNNER_TABLES_DIR, copy, std::filesystem::copy_options::recursive);
        std::stringstream text;
        text << std::ifstream(copy / "configDB.json").rdbuf();
        rapidjson::Document doc;
        doc.Parse(text.str().c_str());
        ASSERT_FALSE(doc.HasParseError());
        for (auto& row : doc["configDB"].GetArray()) {
            auto change = rows.find(row["configID"].GetInt());
            if (change == rows.end()) continue;
            row["configInt"].SetInt(change->second.configInt);
            row["configFloat"].SetDouble(change->second.configFloat);
            row["configString"].SetString(change->second.configString.c_str(), doc.GetAllocator());
        }
        rapidjson::StringBuffer out;
        rapidjson::Writer<rapidjson::StringBuffer> writer(out);
        doc.Accept(writer);
        std::ofstream(copy / "configDB.json") << out.GetString();
        tables = server::Tables{};
        std::string error;
        ASSERT_TRUE(tables.load(copy.string(), error)) << error;
        openServer();
    }
    int _copies = 0;

    static void expectIdle(const server::Member& m) {
        EXPECT_EQ(m.trainingFinishTime, -1);
        EXPECT_EQ(m.trainingTotalTime, -1);
        EXPECT_EQ(m.trainingAddTime, 0);
    }
};

float sentFloat(const rapidjson::Value& v, const char* key) {
    return static_cast<float>(v[key].GetDouble());
}

TEST_F(Training, StartsOnlyTheFourLengthsAndOnlyWhenIdle) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    struct Case {
        int64_t total;
        bool accepted;
    } cases[] = {
        {kHour, true},      {3 * kHour, true},   {6 * kHour, true},
        {12 * kHour, true}, {0, false},          {-kHour, false},
        {2 * kHour, false}, {24 * kHour, false}, {std::numeric_limits<int64_t>::max(), false},
    };
    for (const Case& c : cases) {
        auto doc = call("protocolTrainingStart", uid, "\"trainingTotalTime\":" + std::to_string(c.total));
        ASSERT_EQ(code(doc), c.accepted ? 1 : 0) << c.total;
        const server::Member m = memberRow(uid);
        if (c.accepted) {
            EXPECT_EQ(m.trainingTotalTime, c.total);
            EXPECT_EQ(m.trainingFinishTime, now + c.total);
            EXPECT_EQ(m.trainingAddTime, 0);
            EXPECT_EQ(doc["memberData"]["trainingFinishTime"].GetInt64(), now + c.total);
            editMember(uid, [](server::Member& r) { r.trainingFinishTime = r.trainingTotalTime = -1; });
        } else {
            EXPECT_EQ(message(doc), "훈련 시간은 1, 3, 6, 12시간 중에서 선택해주세요.") << c.total;
            EXPECT_EQ(m.trainingFinishTime, -1);
        }
    }

    ASSERT_EQ(code(call("protocolTrainingStart", uid, "\"trainingTotalTime\":3600000")), 1);
    auto twice = call("protocolTrainingStart", uid, "\"trainingTotalTime\":3600000");
    EXPECT_EQ(message(twice), "이미 훈련 중입니다.");
    now += kHour + 1;
    auto uncollected = call("protocolTrainingStart", uid, "\"trainingTotalTime\":3600000");
    EXPECT_EQ(message(uncollected), "끝난 훈련의 결과를 먼저 받아주세요.");
    EXPECT_EQ(message(call("protocolTrainingStart", uid, "\"trainingTotalTime\":\"3600000\"")), "잘못된 요청입니다.");
}

TEST_F(Training, AddTimeCreditsReportsUpToTheFinish) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    EXPECT_EQ(message(call("protocolTrainingAddTime", uid, "\"trainingAddTime\":1000")), "진행 중인 훈련이 없습니다.");
    running(uid, kHour, kHour);
    struct Case {
        int64_t reported, credited;
    } cases[] = {
        {1500, 1500},
        {-5000, 1500},
        {0, 1500},
        {1800000 + 2000, 1803500}, // the advertisement's half hour with two taps
        {std::numeric_limits<int64_t>::max(), kHour},
        {1000, kHour}, // done: taken, nothing more credited
    };
    for (const Case& c : cases) {
        restedSinceLastReport(uid);
        auto doc = call("protocolTrainingAddTime", uid, "\"trainingAddTime\":" + std::to_string(c.reported));
        ASSERT_EQ(code(doc), 1) << c.reported << " " << message(doc);
        EXPECT_EQ(doc["memberData"]["trainingAddTime"].GetInt64(), c.credited) << c.reported;
        EXPECT_EQ(memberRow(uid).trainingAddTime, c.credited) << c.reported;
    }
}

TEST_F(Training, TapsAreBelievedOnlyAsFastAsThePlayerCanTap) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    ASSERT_EQ(code(call("protocolTrainingStart", uid, "\"trainingTotalTime\":43200000")), 1);
    // Six seconds later: at most 100 taps of 1 s each (one per 60 ms), whatever the report says.
    now += 6000;
    auto doc = call("protocolTrainingAddTime", uid, "\"trainingAddTime\":1000000");
    ASSERT_EQ(code(doc), 1);
    EXPECT_EQ(doc["memberData"]["trainingAddTime"].GetInt64(), 100000);
    // The advertisement's half hour is granted whole, on top of the taps the time allows.
    now += 600;
    doc = call("protocolTrainingAddTime", uid, "\"trainingAddTime\":" + std::to_string(1800000 + 50000));
    EXPECT_EQ(doc["memberData"]["trainingAddTime"].GetInt64(), 100000 + 1800000 + 10000);
}

TEST_F(Training, ResultComesOnlyWhenDoneAndLeavesTheTrainingIdle) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    EXPECT_EQ(message(result(uid, 0)), "진행 중인 훈련이 없습니다.");
    running(uid, kHour, 10 * kMinute);

    // Not done: refused, and the taps of the refused request are not kept (the game sends them again).
    for (int64_t taps : {int64_t{0}, 10 * kMinute - 1}) {
        auto early = result(uid, taps);
        EXPECT_EQ(message(early), "아직 훈련이 끝나지 않았습니다.") << taps;
        EXPECT_EQ(memberRow(uid).trainingAddTime, 0) << taps;
    }
    // Taps that bring it exactly to its end are enough.
    const server::Member before = memberRow(uid);
    auto doc = result(uid, 10 * kMinute);
    ASSERT_EQ(code(doc), 1) << message(doc);
    ASSERT_TRUE(doc["isJackpot"].IsInt());
    EXPECT_TRUE(doc["isJackpot"].GetInt() == 0 || doc["isJackpot"].GetInt() == 1);
    const auto& m = doc["memberData"];
    struct Ability {
        const char* key;
        float server::Member::*field;
    } abilities[] = {{"acceleration", &server::Member::acceleration},
                     {"maxSpeed", &server::Member::maxSpeed},
                     {"endurance", &server::Member::endurance},
                     {"boosterDuration", &server::Member::boosterDuration}};
    for (const Ability& a : abilities) {
        ASSERT_TRUE(doc[a.key].IsNumber()) << a.key;
        const float gain = sentFloat(doc, a.key);
        EXPECT_GT(gain, 0) << a.key;
        // The member gains exactly what the answer says.
        EXPECT_EQ(sentFloat(m, a.key), before.*a.field + gain) << a.key;
        EXPECT_EQ(memberRow(uid).*a.field, before.*a.field + gain) << a.key;
    }
    expectIdle(memberRow(uid));
    EXPECT_EQ(m["trainingFinishTime"].GetInt64(), -1);
    EXPECT_EQ(message(result(uid, 0)), "진행 중인 훈련이 없습니다.");

    // Time running out is the other way to be done; a new training can start after the result.
    ASSERT_EQ(code(call("protocolTrainingStart", uid, "\"trainingTotalTime\":3600000")), 1);
    now += kHour;
    EXPECT_EQ(code(result(uid, 0)), 1);
}

// The configured chances per length, set to certainties: each length reads its own entry of row 4, a great
// success (isJackpot 0) doubles every gain, and the gains grow with the length.
TEST_F(Training, GreatSuccessTakesItsLengthsChanceAndDoublesTheGains) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    const int64_t totals[] = {kHour, 3 * kHour, 6 * kHour, 12 * kHour};
    const char* keys[] = {"acceleration", "maxSpeed", "endurance", "boosterDuration"};
    float gains[2][4][4] = {}; // [great][length][ability]
    for (const char* chances : {"100:0:100:0", "0:100:0:100"}) {
        reopenWithConfig({{4, {0, 0, chances}}});
        for (int l = 0; l < 4; ++l) {
            const bool great = chances[0] == '1' ? l % 2 == 0 : l % 2 == 1;
            running(uid, totals[l], 0);
            now += 1;
            auto doc = result(uid, 0);
            ASSERT_EQ(code(doc), 1) << message(doc);
            EXPECT_EQ(doc["isJackpot"].GetInt(), great ? 0 : 1) << chances << " " << totals[l];
            for (int k = 0; k < 4; ++k) gains[great][l][k] = sentFloat(doc, keys[k]);
        }
    }
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < 4; ++k) {
            EXPECT_GT(gains[0][l][k], l > 0 ? gains[0][l - 1][k] : 0) << totals[l] << " " << keys[k];
            EXPECT_EQ(gains[1][l][k], 2 * gains[0][l][k]) << totals[l] << " " << keys[k];
        }

    // An entry that is missing or not a number is no chance at all.
    reopenWithConfig({{4, {0, 0, "x:100"}}});
    for (int64_t total : {kHour, 12 * kHour}) {
        running(uid, total, 0);
        now += 1;
        EXPECT_EQ(result(uid, 0)["isJackpot"].GetInt(), 1) << total;
    }
}

// The shipped chance of a 12-hour training is one half; bounded loosely enough never to fail by chance
// (outside 10…50 of 60 once in thirty million runs).
TEST_F(Training, GreatSuccessIsDrawnAtTheConfiguredRate) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    int great = 0;
    for (int i = 0; i < 60; ++i) {
        running(uid, 12 * kHour, 0);
        now += 1;
        auto doc = result(uid, 0);
        ASSERT_EQ(code(doc), 1) << message(doc);
        great += doc["isJackpot"].GetInt() == 0;
    }
    EXPECT_GE(great, 10);
    EXPECT_LE(great, 50);
}

TEST_F(Training, FinishingAtOnceCostsOneUnitPerStartedTenMinutes) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    struct Case {
        int64_t left;
        int32_t units;
    } cases[] = {
        {12 * kMinute, 2}, {10 * kMinute, 2}, {10 * kMinute - 1, 1}, {1, 1}, {kHour, 7},
    };
    for (const Case& c : cases) {
        running(uid, kHour, c.left);
        editMember(uid, [](server::Member& m) { m.cash = 100; });
        if (c.units > 1) {
            auto stale = forced(uid, 0, c.units - 1, 0);
            EXPECT_EQ(message(stale), "남은 훈련 시간이 바뀌었습니다.\n다시 시도해 주세요.") << c.left;
        }
        // Offering more than the price pays only the price.
        auto doc = forced(uid, 0, c.units + 5, 0);
        ASSERT_EQ(code(doc), 1) << c.left << " " << message(doc);
        EXPECT_TRUE(doc.HasMember("isJackpot"));
        EXPECT_EQ(doc["memberData"]["cash"].GetInt(), 100 - c.units) << c.left;
        expectIdle(memberRow(uid));
    }

    // Exactly enough gems is enough; one fewer is refused and changes nothing.
    running(uid, kHour, 12 * kMinute);
    editMember(uid, [](server::Member& m) { m.cash = 1; });
    auto poor = forced(uid, 0, 2, 0);
    EXPECT_EQ(message(poor), "보석이 부족합니다.");
    EXPECT_EQ(memberRow(uid).cash, 1);
    EXPECT_EQ(memberRow(uid).trainingFinishTime, now + 12 * kMinute);
    editMember(uid, [](server::Member& m) { m.cash = 2; });
    ASSERT_EQ(code(forced(uid, 0, 2, 0)), 1);
    EXPECT_EQ(memberRow(uid).cash, 0);

    // Reported taps come off first; taps that reach the end leave nothing to pay.
    running(uid, kHour, 12 * kMinute);
    editMember(uid, [](server::Member& m) { m.cash = 5; });
    EXPECT_EQ(forced(uid, 3 * kMinute, 1, 0)["memberData"]["cash"].GetInt(), 4); // 9 minutes left: 1 unit
    running(uid, kHour, 12 * kMinute);
    auto free = forced(uid, 12 * kMinute, 1, 0);
    ASSERT_EQ(code(free), 1);
    EXPECT_TRUE(free.HasMember("isJackpot"));
    EXPECT_EQ(free["memberData"]["cash"].GetInt(), 4);
}

TEST_F(Training, TicketsFinishWhenTheyCoverTheRestAndShortenOtherwise) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    struct Case {
        int32_t owned, use;
        int64_t left; // 45 minutes: 5 units
        int32_t ownedAfter;
        bool finishes;
    } cases[] = {
        {10, 5, 45 * kMinute, 5, true},
        {10, 8, 45 * kMinute, 5, true}, // only the units needed are spent
        {3, 3, 45 * kMinute, 0, false},
        {4, 1, 45 * kMinute, 3, false},
    };
    for (const Case& c : cases) {
        running(uid, kHour, c.left);
        editMember(uid, [&](server::Member& m) { m.trainingTicketTime = c.owned; });
        auto doc = forced(uid, 0, 0, c.use);
        ASSERT_EQ(code(doc), 1) << c.use << " " << message(doc);
        const server::Member m = memberRow(uid);
        EXPECT_EQ(m.trainingTicketTime, c.ownedAfter) << c.use;
        EXPECT_EQ(doc.HasMember("isJackpot"), c.finishes) << c.use;
        if (c.finishes) {
            expectIdle(m);
        } else {
            // The training goes on, c.use × 10 minutes shorter, and shows no result.
            EXPECT_FALSE(doc.HasMember("acceleration"));
            EXPECT_EQ(m.trainingFinishTime, now + c.left);
            EXPECT_EQ(m.trainingAddTime, c.use * 10 * kMinute);
        }
    }
    running(uid, kHour, 45 * kMinute);
    editMember(uid, [](server::Member& m) { m.trainingTicketTime = 3; });
    EXPECT_EQ(message(forced(uid, 0, 0, 4)), "훈련권이 부족합니다.");
    EXPECT_EQ(memberRow(uid).trainingTicketTime, 3);
}

TEST_F(Training, FinishingAtOnceTakesExactlyOneWayToPay) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    running(uid, kHour, kHour);
    editMember(uid, [](server::Member& m) {
        m.cash = 100;
        m.trainingTicketTime = 100;
    });
    struct Case {
        int32_t cash, ticket;
    } cases[] = {{0, 0}, {7, 7}, {-1, 0}, {0, -1}, {7, -1}, {-1, 7}, {std::numeric_limits<int32_t>::min(), 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(message(forced(uid, 0, c.cash, c.ticket)), "보석 또는 훈련권 중 하나를 선택해주세요.")
            << c.cash << " " << c.ticket;
    }
    const server::Member m = memberRow(uid);
    EXPECT_EQ(m.cash, 100);
    EXPECT_EQ(m.trainingTicketTime, 100);
    editMember(uid, [](server::Member& r) { r.trainingFinishTime = r.trainingTotalTime = -1; });
    EXPECT_EQ(message(forced(uid, 0, 7, 0)), "진행 중인 훈련이 없습니다.");
    EXPECT_EQ(message(call("protocolTrainingResultForced", uid, "\"trainingAddTime\":0,\"useCash\":7")),
              "잘못된 요청입니다.");
}

TEST_F(Training, TapsAndTrainingsCountTowardsTheirQuests) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    putQuest(uid, 7, 0, 1); // 300 taps on the training screen
    running(uid, 12 * kHour, 12 * kHour);

    // One second per tap; the advertisement's half hour is no taps.
    ASSERT_EQ(code(call("protocolTrainingAddTime", uid, "\"trainingAddTime\":1900000")), 1);
    EXPECT_EQ(quest(uid, 7).progress, 100);
    restedSinceLastReport(uid);
    ASSERT_EQ(code(call("protocolTrainingAddTime", uid, "\"trainingAddTime\":150000")), 1);
    EXPECT_EQ(quest(uid, 7).progress, 250);
    // A refused result keeps no count; taps that reach the finish count and complete the quest.
    EXPECT_EQ(code(result(uid, 50000)), 0);
    EXPECT_EQ(quest(uid, 7).progress, 250);
    running(uid, 12 * kHour, 50000);
    auto doc = result(uid, 50000);
    ASSERT_EQ(code(doc), 1) << message(doc);
    EXPECT_EQ(quest(uid, 7).state, 2);
    ASSERT_TRUE(doc.HasMember("completedQuestID"));
    EXPECT_EQ(doc["completedQuestID"].GetInt(), 7);
    EXPECT_TRUE(doc["listMemberQuest"].IsArray());

    // Two trainings completed, one by each way of finishing.
    putQuest(uid, 7, 300, 3);
    putQuest(uid, 5, 0, 1);
    running(uid, kHour, 0);
    now += 1;
    auto first = result(uid, 0);
    EXPECT_FALSE(first.HasMember("completedQuestID"));
    EXPECT_EQ(quest(uid, 5).progress, 1);
    running(uid, kHour, kHour);
    editMember(uid, [](server::Member& m) { m.cash = 10; });
    auto second = forced(uid, 0, 7, 0);
    ASSERT_EQ(code(second), 1) << message(second);
    EXPECT_EQ(second["completedQuestID"].GetInt(), 5);
}

TEST_F(Training, TheTutorialsTrainingCompletesItsQuestWithoutThePopup) {
    // Registered, tutorial pending: the second tutorial quest (finish a training at once) is in progress.
    const int64_t uid = newMember("device-a");
    ASSERT_EQ(code(call("protocolMemberDataNicknameGenderU", uid,
                        "\"gender\":0,\"shirtsID\":-1,\"pantsID\":-1,\"nickname\":\"달려라\"")),
              1);
    ASSERT_EQ(code(call("protocolTrainingStart", uid, "\"trainingTotalTime\":3600000")), 1);
    now += 5000;
    // Thirty taps, then gems: 59 min 25 s left are 6 units of the 30 gems a new runner has.
    auto doc = forced(uid, 30000, 6, 0);
    ASSERT_EQ(code(doc), 1) << message(doc);
    EXPECT_EQ(doc["memberData"]["cash"].GetInt(), 24);
    EXPECT_EQ(quest(uid, 2).state, 2);
    EXPECT_FALSE(doc.HasMember("completedQuestID"));
}

// Rows a price or an amount comes from, set to nothing: finishing at once and every store operation refuse
// rather than give things away or divide by zero.
TEST_F(Training, ConfigurationWithoutPricesRefusesRatherThanGivesAway) {
    const int64_t uid = registeredMember("device-a", "달리기왕");
    editMember(uid, [this](server::Member& m) {
        m.cash = 1000;
        m.trainingTotalTime = kHour;
        m.trainingFinishTime = now + kHour;
        m.trainingAddTime = 0;
    });
    reopenWithConfig({{3, {0, 0, ""}},
                      {5, {0, 0, ""}},
                      {6, {0, 0.5, ""}},
                      {7, {0, 0, ""}},
                      {8, {0, 0, ""}},
                      {12, {600000, 0.9, ""}}});
    struct Case {
        const char* protocol;
        const char* keys;
        const char* refusal;
    } cases[] = {
        {"protocolExchangeCashToGold", "\"cash\":10", "지금은 골드로 교환할 수 없습니다."},
        {"protocolBuyBooster", "\"boosterType\":1", "지금은 구매할 수 없습니다."},
        {"protocolBuyBooster", "\"boosterType\":2", "지금은 구매할 수 없습니다."},
        {"protocolTrainingResultForced", "\"trainingAddTime\":0,\"useCash\":7,\"useTicket\":0",
         "지금은 훈련을 즉시 완료할 수 없습니다."},
        {"protocolShopRefresh", "", "지금은 보석으로 갱신할 수 없습니다."},
        {"protocolArenaGoldAdU", "", "지금은 광고 보상을 받을 수 없습니다."},
    };
    const server::Member before = memberRow(uid);
    for (const Case& c : cases) EXPECT_EQ(message(call(c.protocol, uid, c.keys)), c.refusal) << c.protocol;
    const server::Member after = memberRow(uid);
    EXPECT_EQ(after.cash, before.cash);
    EXPECT_EQ(after.gold, before.gold);
    EXPECT_EQ(after.trainingTouchSeconds, before.trainingTouchSeconds);
    EXPECT_EQ(after.trainingFinishTime, before.trainingFinishTime);
}

} // namespace
