// The API client against the reference server in this process: every operation is understood by the peer
// and every answer it gives is merged.
#include "api/ApiTest.h"

#include "api/InProcessApiServer.h"

#include <functional>
#include <memory>

namespace {

// Adds a running server to the base fixture and points the client at it over loopback. Each test
// gets its own server, because the fixture is built anew for every test.
class ApiServerTest : public ApiTest {
protected:
    // The port is read only after start has succeeded. If start fails, the test body is skipped
    // but TearDown still runs, so stop has to cope with a server that never started.
    void SetUp() override {
        ApiTest::SetUp();
        std::string error;
        ASSERT_TRUE(reference.start(error)) << error;
        app()->setApiHost("127.0.0.1", reference.port());
    }
    // Undoes the setup from the client's side first: the HTTP client goes before the server it
    // talks to, and the base fixture comes last.
    void TearDown() override {
        engine::HttpClient::destroyInstance();
        reference.stop();
        ApiTest::TearDown();
    }

    InProcessApiServer reference;
};

// The steps build on each other: login fills the member and the tables, and the later operations
// take their item and type from those tables.
TEST_F(ApiServerTest, LoginBringsTheTablesAndEveryOperationIsAnswered) {
    Outcome login;
    app()->login(login.life, login.success(), login.failure(), login.update(), false);
    settle();
    // The message picks the first failure only if there is one, so a login that called neither
    // callback is reported without indexing an empty list.
    ASSERT_EQ(login.successes, 1) << (login.failures.empty() ? "" : login.failures[0]);
    ObjectMemberData* member = user()->getObjectMemberData();
    EXPECT_GT(member->getMemberUID(), 0);
    // A version stays at -1 until one is received, so 0 or more means that the login answer named
    // the table.
    for (int version : {db()->getConfigDBVersion(), db()->getArenaDBVersion(), db()->getEquipDBVersion(),
                        db()->getShopDBVersion(), db()->getAttendanceRewardDBVersion(), db()->getQuestDBVersion()})
        EXPECT_GE(version, 0);
    EXPECT_FALSE(db()->getListConfigDB()->empty());
    EXPECT_FALSE(db()->getListArenaDB()->empty());
    EXPECT_FALSE(db()->getListEquipDB()->empty());
    EXPECT_FALSE(db()->getListQuestDB()->empty());
    for (ObjectEquipDB* equip : *db()->getListEquipDB()) {
        // Only items of type 4 and above are expected to have a picture centre; the rest may keep
        // -1.
        if (equip->getEquipType() >= 4) {
            EXPECT_GE(equip->getCenterOfTexture().x, 0) << equip->getEquipID();
        }
    }

    // The name is set on the local record because the call below has no parameter for it; the
    // gender is passed as the 1.
    member->setNickName("달리는사람");
    Outcome named;
    app()->protocolMemberDataNicknameGenderU(named.life, 1, -1, -1, named.success(), named.failure());
    settle();
    EXPECT_EQ(named.successes, 1) << (named.failures.empty() ? "" : named.failures[0]);
    EXPECT_EQ(member->getNickName(), "달리는사람");
    EXPECT_EQ(member->getGender(), 1);

    // Each of the others is either done or refused with the server's own words; never a transport or
    // reading failure.
    const int equipID = db()->getListEquipDB()->at(0)->getEquipID();
    const int equipType = db()->getListEquipDB()->at(0)->getEquipType();
    struct Case {
        const char* name;
        std::function<void(Outcome&)> start;
    };
    // These run in order for one logged-in member, and an earlier case can decide whether a later
    // one is done or refused. Both count as answered, so no case relies on the one before it
    // having succeeded.
    const Case cases[] = {
        {"member data", [](Outcome& o) { app()->memberDataR(o.life, o.success(), o.failure()); }},
        {"tutorial clear",
         [](Outcome& o) { app()->protocolMemberDataTutorialClearU(o.life, o.success(), o.failure()); }},
        {"buy", [&](Outcome& o) { app()->protocolMemberDataEquipBuyU(o.life, equipID, 0, o.success(), o.failure()); }},
        {"equip",
         [&](Outcome& o) { app()->protocolMemberDataEquipU(o.life, equipType, equipID, o.success(), o.failure()); }},
        {"unequip",
         [&](Outcome& o) { app()->protocolMemberDataUnEquipU(o.life, equipType, o.success(), o.failure()); }},
        {"upgrade",
         [&](Outcome& o) { app()->protocolMemberDataEquipUpgradeU(o.life, equipID, o.success(), o.failure()); }},
        {"training start", [](Outcome& o) { app()->protocolTrainingStart(o.life, 3600000, o.success(), o.failure()); }},
        {"training add", [](Outcome& o) { app()->protocolTrainingAddTime(o.life, 1000, o.success(), o.failure()); }},
        {"training forced",
         [](Outcome& o) { app()->protocolTrainingResultForced(o.life, 0, 0, o.success(), o.failure()); }},
        {"training result", [](Outcome& o) { app()->protocolTrainingResult(o.life, 0, o.success(), o.failure()); }},
        {"quest reward", [](Outcome& o) { app()->protocolMemberQuestRewardU(o.life, o.success(), o.failure()); }},
        {"arena gold ad", [](Outcome& o) { app()->protocolArenaGoldAdU(o.life, o.success(), o.failure()); }},
        {"gift box", [](Outcome& o) { app()->protocolGiftBoxOpen(o.life, 1, o.success(), o.failure()); }},
        {"exchange", [](Outcome& o) { app()->protocolExchangeCashToGold(o.life, 1, o.success(), o.failure()); }},
        {"booster", [](Outcome& o) { app()->protocolBuyBooster(o.life, 1, o.success(), o.failure()); }},
        {"shop refresh", [](Outcome& o) { app()->protocolShopRefresh(o.life, o.success(), o.failure()); }},
        {"rankings", [](Outcome& o) { app()->protocolMemberRankListR(o.life, o.success(), o.failure()); }},
        {"attendance", [](Outcome& o) { app()->attendance(o.life, o.success(), o.failure()); }},
        {"attendance reward", [](Outcome& o) { app()->attendanceReward(o.life, o.success(), o.failure()); }},
        {"mail list", [](Outcome& o) { app()->loadMemberMailList(o.life, o.success(), o.failure()); }},
        {"send mail",
         [](Outcome& o) {
             app()->protocolMemberMailC(o.life, 0, 10, 0, 0, "", "완주실패보상룰렛", o.success(), o.failure());
         }},
        {"receive mail",
         [](Outcome& o) {
             // Read when the case starts, after the mail cases have run. With no mail at hand it
             // asks for mailUID 1, and a refusal is an accepted outcome.
             const auto* mails = user()->getListMemberMail();
             app()->receiveMemberMail(o.life, mails->empty() ? 1 : mails->at(0)->getMailUID(), o.success(),
                                      o.failure());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record per case keeps the count below exact. The callbacks write into it, so
        // settle has to finish before it goes out of scope.
        Outcome o;
        c.start(o);
        settle();
        // Exactly one callback, once: a lost answer gives 0 and a doubled one gives 2.
        ASSERT_EQ(o.successes + static_cast<int>(o.failures.size()), 1);
        if (!o.failures.empty()) {
            EXPECT_FALSE(o.failures[0].empty());
            // The word searched for is Korean for "network"; a failure text containing it is taken
            // as a transport failure and not as the server's refusal.
            EXPECT_EQ(o.failures[0].find("네트워크"), std::string::npos) << o.failures[0];
        }
    }
    EXPECT_GE(user()->getMapListMemberRank()->size(), 6u);

    std::vector<std::string> terms;
    // The two texts are copied into strings during the callback, so their pointers need not stay
    // valid afterwards. The lambda holds terms by reference, which is why settle runs before terms
    // is read.
    app()->loadPolicyMessage(LifeToken::game(), [&](bool ok, const char* a, const char* b) {
        terms = {ok ? "ok" : "failed", a, b};
    });
    settle();
    // Stays empty if the callback never came, so the size is asserted before the entries are
    // indexed.
    ASSERT_EQ(terms.size(), 3u);
    EXPECT_EQ(terms[0], "ok");
    EXPECT_FALSE(terms[1].empty());
    EXPECT_FALSE(terms[2].empty());
}

} // namespace
