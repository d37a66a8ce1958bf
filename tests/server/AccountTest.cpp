// The service's envelope, who may act, the login, the registration and the tutorial's end.
#include "ServerTest.h"

#include <csignal>
#include <string>

using Account = ServerTest;

TEST_F(Account, MalformedRequestsGetAJsonRefusalNeverAnError) {
    // The server may refuse the oversized body and close before the client has written all of it: the client's
    // write must then fail, not kill the test program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string big(70 * 1024, 'x');
    struct Case {
        std::string body;
        const char* message;
    } cases[] = {
        {"", "잘못된 요청입니다."},
        {"not json", "잘못된 요청입니다."},
        {"[1,2,3]", "잘못된 요청입니다."},
        {"{\"requestProtocol\":7}", "잘못된 요청입니다."},
        {"{\"requestProtocol\":\"protocolNoSuchThing\"}", "알 수 없는 요청입니다."},
        // The envelope is missing or mistyped.
        {"{\"requestProtocol\":\"protocolMemberDataR\",\"memberUID\":1}", "잘못된 요청입니다."},
        {"{\"requestProtocol\":\"protocolMemberDataR\",\"memberUID\":\"1\"," + envelope("d") + "}",
         "잘못된 요청입니다."},
        {"{\"requestProtocol\":\"protocolMemberDataR\",\"memberUID\":1,\"deviceID\":5,\"apiVersion\":\"0.0.1\","
         "\"dataVersion\":[]}",
         "잘못된 요청입니다."},
        {"{\"requestProtocol\":\"protocolMemberDataR\",\"memberUID\":1," + envelope("d") + ",\"pad\":\"" + big + "\"}",
         "요청이 너무 큽니다."},
    };
    for (const Case& c : cases) {
        auto doc = postRaw(c.body);
        EXPECT_EQ(code(doc), 0) << c.body.substr(0, 80);
        EXPECT_EQ(message(doc), c.message) << c.body.substr(0, 80);
    }
    // Past the hard limit the connection's body is not even read: still a JSON answer.
    auto huge = client->Post(server::ApiServer::kPath, std::string(17 * 1024 * 1024, 'x'), "application/json");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->status, 200);
    EXPECT_NE(huge->body.find("요청이 너무 큽니다."), std::string::npos) << huge->body;
    // Another path or method: still a JSON refusal with status 200.
    auto other = client->Get("/index.html");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 200);
    EXPECT_NE(other->body.find("\"resultCode\":0"), std::string::npos);
}

TEST_F(Account, TermsCarryBothTextsAndNoEnvelope) {
    auto doc = postRaw("{\"requestProtocol\":\"protocolTermsR\",\"apiVersion\":\"0.0.1\"}");
    ASSERT_EQ(code(doc), 1);
    EXPECT_EQ(doc["tos"].GetString(), tables.termsOfService());
    EXPECT_EQ(doc["top"].GetString(), tables.privacyPolicy());
    EXPECT_FALSE(doc.HasMember("memberData"));
}

TEST_F(Account, FirstLoginCreatesTheRunnerAndSendsWhatTheClientLacks) {
    auto first = loginAs("device-a");
    ASSERT_EQ(code(first), 1);
    const auto& m = first["memberData"];
    EXPECT_EQ(m["memberGrade"].GetInt(), 0);
    EXPECT_EQ(m["gold"].GetInt64(), 1000);
    EXPECT_EQ(m["cash"].GetInt(), 30);
    EXPECT_EQ(m["attendance"].GetInt(), 1);
    EXPECT_EQ(first["currentTimeAtServer"].GetInt64(), kStart);
    EXPECT_EQ(first["listMemberArena"].Size(), tables.arenas().size());
    ASSERT_EQ(first["listMemberQuest"].Size(), 2u); // the two tutorial quests
    EXPECT_EQ(first["listMemberQuest"][0]["questID"].GetInt(), 1);
    EXPECT_EQ(first["listMemberQuest"][0]["state"].GetInt(), 1);
    EXPECT_TRUE(first["listMemberEquip"].Empty());
    EXPECT_TRUE(first["listMemberMail"].IsArray());
    EXPECT_FALSE(first["listTickerList"].Empty());
    // Versions -1: every table comes, with the server's versions.
    for (const char* table : {"configDB", "arenaDB", "equipDB", "shopDB", "attendanceRewardDB", "questDB"})
        EXPECT_TRUE(first.HasMember(table) && first[table].IsArray()) << table;
    ASSERT_EQ(first["dataVersion"].Size(), 6u);

    // The same device again: the same runner; tables at the current version are not sent again.
    auto again = loginAs("device-a", "", "0.1.1", 1);
    EXPECT_EQ(again["memberData"]["memberUID"].GetInt64(), m["memberUID"].GetInt64());
    EXPECT_FALSE(again.HasMember("equipDB"));
    EXPECT_FALSE(again.HasMember("dataVersion"));
    // Another device is another runner.
    EXPECT_NE(loginAs("device-b")["memberData"]["memberUID"].GetInt64(), m["memberUID"].GetInt64());
}

TEST_F(Account, AnOldAppIsToldToUpdate) {
    auto doc = loginAs("device-a", "", "0.0.9");
    EXPECT_EQ(code(doc), 2);
    EXPECT_NE(message(doc).find("\\n"), std::string::npos); // the client turns it into a line break
    EXPECT_TRUE(doc["downLoadURL"].IsString());
    EXPECT_FALSE(doc.HasMember("memberData"));
    EXPECT_EQ(code(loginAs("device-a", "", "0.1.10")), 1); // 0.1.10 is newer than 0.1.1
}

TEST_F(Account, LoginDaysCountOncePerDayAndCycleThroughTheCard) {
    newMember("device-a");
    EXPECT_EQ(loginAs("device-a")["memberData"]["attendance"].GetInt(), 1);
    for (int day = 2; day <= 9; ++day) {
        now += 24 * kHour;
        EXPECT_EQ(loginAs("device-a")["memberData"]["attendance"].GetInt(), day == 9 ? 1 : day) << day;
    }
}

TEST_F(Account, NobodyActsForAnotherMember) {
    const int64_t alice = newMember("device-alice");
    const int64_t bob = newMember("device-bob");
    // Bob's device naming Alice's number.
    auto doc = call("protocolMemberDataR", alice, "", "device-bob");
    EXPECT_EQ(code(doc), 0);
    EXPECT_EQ(message(doc), "계정 정보가 올바르지 않습니다.\n다시 로그인해 주세요.");
    EXPECT_FALSE(doc.HasMember("memberData"));
    EXPECT_EQ(code(call("protocolMemberDataR", 999999, "", "device-bob")), 0);
    EXPECT_EQ(code(call("protocolMemberDataR", bob)), 1);
    // A login naming another device's account is refused too.
    auto forged = postRaw("{\"requestProtocol\":\"protocolLogin\",\"accountType\":0,\"accountID\":\"device-alice\","
                          "\"platformCode\":1,\"deviceCtn\":0,\"deviceModel\":\"m\",\"osVersion\":\"1\","
                          "\"appVersion\":\"0.1.1\"," +
                          envelope("device-bob") + "}");
    EXPECT_EQ(code(forged), 0);
}

TEST_F(Account, NicknameRule) {
    struct Case {
        const char* nickname;
        bool accepted;
    } cases[] = {
        {"달리기왕", true},
        {"가나다라마바", true},
        {"가나다라마바사", false}, // 6 syllables at most
        {"abcdefghijkl", true},
        {"abcdefghijklm", false},
        {"Runner12", true},
        {"달리기abc123", true},
        {"달리기abc1234", false}, // a syllable counts as two letters
        {"run ner", false},
        {"run_ner", false},
        {"달리기!", false},
        {"ㄱㄴㄷ", false},
        {"", false},
        {"\xed\x9f\xbf", false}, // past the last syllable
    };
    int i = 0;
    for (const Case& c : cases) {
        const int64_t uid = newMember("device-" + std::to_string(i++));
        auto doc = call("protocolMemberDataNicknameGenderU", uid,
                        std::string("\"gender\":1,\"shirtsID\":-3,\"pantsID\":-4,\"nickname\":\"") + c.nickname + "\"");
        EXPECT_EQ(code(doc), c.accepted ? 1 : 0) << c.nickname;
        if (!c.accepted) {
            EXPECT_EQ(message(doc), "닉네임은 한글 6자, 영문 12자 까지 입력 가능합니다.(특수문자 불가능)")
                << c.nickname;
        }
    }
}

TEST_F(Account, RegistrationStoresTheLookAndGivesTheTutorialHeadband) {
    const int64_t uid = newMember("device-a");
    auto doc = call("protocolMemberDataNicknameGenderU", uid,
                    "\"gender\":1,\"shirtsID\":-3,\"pantsID\":-4,\"nickname\":\"바람돌이\"");
    ASSERT_EQ(code(doc), 1) << message(doc);
    const auto& m = doc["memberData"];
    EXPECT_EQ(m["memberGrade"].GetInt(), 1);
    EXPECT_STREQ(m["nickname"].GetString(), "바람돌이");
    EXPECT_EQ(m["gender"].GetInt(), 1);
    EXPECT_EQ(m["shirtsID"].GetInt(), -3);
    EXPECT_EQ(m["pantsID"].GetInt(), -4);
    EXPECT_EQ(m["hairID"].GetInt(), 9);
    EXPECT_EQ(m["faceID"].GetInt(), 14);
    std::map<int, int> owned;
    for (const auto& e : doc["listMemberEquip"].GetArray()) owned[e["equipID"].GetInt()] = e["level"].GetInt();
    EXPECT_EQ(owned, (std::map<int, int>{{2, 1}, {9, 1}, {14, 1}})); // rabbit headband, her hair, the face
    EXPECT_EQ(doc["listMemberQuest"][0]["state"].GetInt(), 3);
    EXPECT_EQ(doc["listMemberQuest"][1]["state"].GetInt(), 1);

    // Once only; and the name is taken for everyone else.
    EXPECT_EQ(code(call("protocolMemberDataNicknameGenderU", uid,
                        "\"gender\":1,\"shirtsID\":-3,\"pantsID\":-4,\"nickname\":\"다른이름\"")),
              0);
    const int64_t other = newMember("device-b");
    auto taken = call("protocolMemberDataNicknameGenderU", other,
                      "\"gender\":0,\"shirtsID\":-1,\"pantsID\":-1,\"nickname\":\"바람돌이\"");
    EXPECT_EQ(code(taken), 0);
    EXPECT_EQ(message(taken), "이미 사용중인 닉네임입니다.");
    // Colours outside the twelve codes and genders other than 0 and 1 are refused.
    EXPECT_EQ(code(call("protocolMemberDataNicknameGenderU", other,
                        "\"gender\":0,\"shirtsID\":-13,\"pantsID\":-1,\"nickname\":\"새이름\"")),
              0);
    EXPECT_EQ(code(call("protocolMemberDataNicknameGenderU", other,
                        "\"gender\":2,\"shirtsID\":-1,\"pantsID\":-1,\"nickname\":\"새이름\"")),
              0);
}

TEST_F(Account, TutorialClearPaysOnceAndHandsOutTheNextQuest) {
    const int64_t uid = newMember("device-a");
    EXPECT_EQ(code(call("protocolMemberDataTutorialClearU", uid)), 0); // not registered yet
    call("protocolMemberDataNicknameGenderU", uid,
         "\"gender\":0,\"shirtsID\":-1,\"pantsID\":-1,\"nickname\":\"달려라\"");
    auto doc = call("protocolMemberDataTutorialClearU", uid);
    ASSERT_EQ(code(doc), 1) << message(doc);
    EXPECT_EQ(doc["memberData"]["memberGrade"].GetInt(), 2);
    EXPECT_EQ(doc["memberData"]["cash"].GetInt(), 30 + tables.quest(2)->rewardAmount);
    const auto& quests = doc["listMemberQuest"];
    ASSERT_EQ(quests.Size(), 3u);
    EXPECT_EQ(quests[1]["state"].GetInt(), 3);
    EXPECT_EQ(quests[2]["questID"].GetInt(), 3);
    EXPECT_EQ(quests[2]["state"].GetInt(), 1);
    auto twice = call("protocolMemberDataTutorialClearU", uid);
    EXPECT_EQ(code(twice), 0);
    EXPECT_EQ(memberRow(uid).cash, 30 + tables.quest(2)->rewardAmount);
}

TEST_F(Account, LoginCreditsReportedTrainingTapsUpToTheFinish) {
    const int64_t uid = newMember("device-a");
    editMember(uid, [](server::Member& m) {
        m.trainingTotalTime = kHour;
        m.trainingFinishTime = kStart + kHour;
        m.trainingAddTime = 0;
        m.trainingUpdateTime = kStart - 100 * kHour; // long enough to have tapped it all
    });
    auto doc = loginAs("device-a", ",\"trainingAddTime\":1500");
    EXPECT_EQ(doc["memberData"]["trainingAddTime"].GetInt64(), 1500);
    // A report larger than what is left only brings the training to its end (however long ago it started).
    editMember(uid, [](server::Member& m) { m.trainingUpdateTime = kStart - 100 * kHour; });
    doc = loginAs("device-a", ",\"trainingAddTime\":999999999");
    EXPECT_EQ(doc["memberData"]["trainingAddTime"].GetInt64(), kHour);
    doc = loginAs("device-a", ",\"trainingAddTime\":-5000");
    EXPECT_EQ(doc["memberData"]["trainingAddTime"].GetInt64(), kHour);
}

TEST_F(Account, MemberDataReadsTheLatestCommit) {
    // The race result reloads the member this way: a read after a write on the same reading connection must
    // not answer from the snapshot of the read before.
    const int64_t uid = registeredMember("device-r", "읽기왕");
    editMember(uid, [](server::Member& m) { m.gold = 10000; });
    EXPECT_EQ(call("protocolMemberDataR", uid)["memberData"]["gold"].GetInt64(), 10000);
    ASSERT_EQ(code(call("protocolMemberDataEquipBuyU", uid, "\"equipID\":7,\"priceType\":0")), 1);
    EXPECT_EQ(call("protocolMemberDataR", uid)["memberData"]["gold"].GetInt64(), 7500);
}
