/*
 * Drives the game's API client against a local test server and checks the bytes it sends, the
 * callbacks it runs and the session state it leaves. Most tests are tables of cases run through
 * exchange, which sets the server's answer, starts one call, lets it settle and returns an Outcome
 * with what the callbacks saw. Tests that need two calls in flight, or a screen freed before its
 * answer, take those steps themselves. The client, the session and the server are shared by the
 * cases of a test, so values that a case checks are set again before it runs.
 */
#include "api/ApiTest.h"

#include "ui/LayerPopUpBase.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

namespace {

// Without a host the device getters answer as a host that lacks them.
constexpr const char* kDeviceID = "method not found";

// The envelope after the operation's keys, with the table versions the fixture sets (11 to 16).
std::string envelope() {
    // Starts with a comma and ends with the brace that closes the whole object, so it only fits
    // behind keys whose own object is still open.
    return std::string(R"(,"deviceID":")") + kDeviceID +
           R"(","apiVersion":"0.0.1","dataVersion":[{"dataNo":1,"dataVersion":11},{"dataNo":2,"dataVersion":12},)"
           R"({"dataNo":3,"dataVersion":13},{"dataNo":4,"dataVersion":14},{"dataNo":5,"dataVersion":15},)"
           R"({"dataNo":6,"dataVersion":16}]})";
}

// The login names no member, unlike the other operations of the session; its accountID is the
// device ID again. The object stays open so that a case can put trainingAddTime between these keys
// and the envelope.
std::string loginKeys() {
    return std::string(R"({"requestProtocol":"protocolLogin","accountType":0,"accountID":")") + kDeviceID +
           R"(","platformCode":1,"deviceCtn":0,"deviceModel":"method not found","osVersion":"method not found",)"
           R"("appVersion":"0.1.1")";
}

// A loopback port that is bound but never listens: connecting to it is refused.
class RefusingPort {
public:
    // The zeroed address asks for port 0, so the system picks a free one and getsockname reads it
    // back, in network byte order. If a step fails, port stays -1, which the test checks before
    // using it.
    RefusingPort() : fd(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
            port = ntohs(addr.sin_port);
    }
    ~RefusingPort() {
        if (fd >= 0) close(fd);
    }
    int port = -1;

private:
    // Stays open as long as the object lives: the bound socket keeps the port from being given to
    // a program that might listen on it.
    int fd;
};

class ApiClientTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Six different numbers, set in the order of dataNo 1 to 6 in envelope(), so two swapped
        // versions would show in a request body.
        db()->setConfigDBVersion(11);
        db()->setArenaDBVersion(12);
        db()->setEquipDBVersion(13);
        db()->setShopDBVersion(14);
        db()->setAttendanceRewardDBVersion(15);
        db()->setQuestDBVersion(16);
        // Past 32 bits, so a narrowed memberUID would show.
        user()->getObjectMemberData()->setMemberUID(4294967297001);
    }

    // One call answered with `answer`; what the callbacks saw.
    Outcome exchange(const std::string& answer, const std::function<void(Outcome&)>& start) {
        // The answer has to be in place before the call starts, as the server may reply at any
        // time after that.
        server.setAnswer(answer);
        Outcome outcome;
        start(outcome);
        // Looked at between start and settle: the call must have opened the indicator by the time
        // it returns, and only settling may close it again.
        EXPECT_EQ(indicator()->getState(), LayerPopUpBase::kStateOpen) << "no indicator while the request ran";
        settle();
        EXPECT_EQ(indicator()->getState(), LayerPopUpBase::kStateClosed) << "indicator left open";
        return outcome;
    }
};

// Whole bodies are compared as text, so the order of keys, the spacing, the escaping and the width
// of numbers all count. A key added to a request, or moved within it, has to be changed here too.
TEST_F(ApiClientTest, RequestBodiesAreExactToTheByte) {
    struct Case {
        const char* name;
        std::function<void(Outcome&)> start;
        std::string body;
    };
    // The two halves meet inside a quoted value: member ends with the opening quote and uid begins
    // with the closing one. With "protocolTrainingStart" between them they give
    // {"requestProtocol":"protocolTrainingStart","memberUID":4294967297001, and the object is
    // still open for more keys.
    const std::string member = R"({"requestProtocol":")";
    const std::string uid = R"(","memberUID":4294967297001)";
    const Case cases[] = {
        {"login without added time",
         [](Outcome& o) { app()->login(o.life, o.success(), o.failure(), o.update(), false); },
         loginKeys() + envelope()},
        {"login with 1 ms added",
         [](Outcome& o) {
             // The added time is read from the session, not passed in. At 1 the body must carry
             // trainingAddTime, while the case before expects no such key.
             user()->setTPAddTime(1);
             app()->login(o.life, o.success(), o.failure(), o.update(), false);
         },
         loginKeys() + R"(,"trainingAddTime":1)" + envelope()},
        {"nickname of the record at call time",
         [](Outcome& o) {
             // The name changes again right after the call, yet the body must hold the first one,
             // so it has to be taken during the call and not when the request goes out. Its quotes
             // also prove the escaping.
             user()->getObjectMemberData()->setNickName("번개\"달리기\"");
             app()->protocolMemberDataNicknameGenderU(o.life, 1, -3, -7, o.success(), o.failure());
             user()->getObjectMemberData()->setNickName("later");
         },
         member + "protocolMemberDataNicknameGenderU" + uid +
             R"(,"gender":1,"shirtsID":-3,"pantsID":-7,"nickname":"번개\"달리기\"")" + envelope()},
        {"roulette mail",
         [](Outcome& o) {
             app()->protocolMemberMailC(o.life, 1, 30, 0, 0, "", "완주실패보상룰렛", o.success(), o.failure());
         },
         member + "protocolMemberMailC" + uid +
             R"(,"message":"완주실패보상룰렛","giftType":1,"amount":30,"reserveInt":0,"reserveLong":0,"reserveString":"")" +
             envelope()},
        {"forced result reads the added time itself",
         [](Outcome& o) {
             // 6000000000 does not fit in 32 bits, so a narrowed time would show. The arguments 0
             // and 2 come out as useCash and useTicket.
             user()->setTPAddTime(6000000000);
             app()->protocolTrainingResultForced(o.life, 0, 2, o.success(), o.failure());
         },
         member + "protocolTrainingResultForced" + uid + R"(,"trainingAddTime":6000000000,"useCash":0,"useTicket":2)" +
             envelope()},
        {"training start", [](Outcome& o) { app()->protocolTrainingStart(o.life, 43200000, o.success(), o.failure()); },
         member + "protocolTrainingStart" + uid + R"(,"trainingTotalTime":43200000)" + envelope()},
        {"receive one mail",
         [](Outcome& o) { app()->receiveMemberMail(o.life, 9000000000123, o.success(), o.failure()); },
         member + "protocolMemberMailU" + uid + R"(,"mailUID":9000000000123)" + envelope()},
        {"equip", [](Outcome& o) { app()->protocolMemberDataEquipU(o.life, 5, 1204, o.success(), o.failure()); },
         member + "protocolMemberDataEquipU" + uid + R"(,"equipType":5,"equipID":1204)" + envelope()},
        {"buy with both currencies",
         [](Outcome& o) { app()->protocolMemberDataEquipBuyU(o.life, 77, -1, o.success(), o.failure()); },
         member + "protocolMemberDataEquipBuyU" + uid + R"(,"equipID":77,"priceType":-1)" + envelope()},
        {"attendance", [](Outcome& o) { app()->attendance(o.life, o.success(), o.failure()); },
         member + "protocolMemberAttendanceR" + uid + envelope()},
        {"terms", [](Outcome&) { app()->loadPolicyMessage(LifeToken::game(), [](bool, const char*, const char*) {}); },
         R"({"requestProtocol":"protocolTermsR","apiVersion":"0.0.1"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The server keeps the bodies it has received, so the count before the call shows that
        // exactly one request was added.
        const size_t before = server.getBodies().size();
        // Result code 3 carries nothing to merge, and the next test shows that memberDataR runs
        // neither callback for it. Only the request matters here.
        exchange(R"({"resultCode":3})", c.start);
        const std::vector<std::string> bodies = server.getBodies();
        ASSERT_EQ(bodies.size(), before + 1);
        EXPECT_EQ(bodies.back(), c.body);
        // Two cases leave an added time on the shared session; it is cleared so that it cannot
        // reach a later body.
        user()->setTPAddTime(0);
    }
}

TEST_F(ApiClientTest, ResultCodesDecideWhichCallbackRuns) {
    struct Case {
        const char* name;
        std::string answer;
        int successes;
        // Texts handed to the failure callback, in order. An empty list means it did not run,
        // while a list with one empty text means it ran once without a message.
        std::vector<std::string> failures;
    };
    const std::string bad = "네트워크에러\n응답이 불량합니다.";
    // An unknown member nested `depth` levels inside the answer object (so the answer is depth + 1 deep).
    auto deep = [](size_t depth) {
        return R"({"resultCode":1,"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    // A well-formed answer with code 2 or 3 runs neither callback, because memberDataR takes none
    // for an update. A malformed answer always gives the same client text, even when it carries a
    // result code of 1 or a server message of the wrong type.
    const Case cases[] = {
        {"done", R"({"resultCode":1})", 1, {}},
        {"refused", R"({"resultCode":0,"resultMessage":"골드가 부족합니다."})", 0, {"골드가 부족합니다."}},
        {"refused without a message", R"({"resultCode":0})", 0, {""}},
        {"update outside the login", R"({"resultCode":2,"resultMessage":"x","downLoadURL":"u"})", 0, {}},
        {"unknown code", R"({"resultCode":3})", 0, {}},
        {"empty body", "", 0, {bad}},
        {"not JSON", "<html>502</html>", 0, {bad}},
        {"trailing bytes", R"({"resultCode":1} x)", 0, {bad}},
        {"not an object", "[1]", 0, {bad}},
        {"no result code", R"({"resultMessage":"x"})", 0, {bad}},
        {"result code as text", R"({"resultCode":"1"})", 0, {bad}},
        {"message not a text", R"({"resultCode":0,"resultMessage":7})", 0, {bad}},
        {"member data not an object", R"({"resultCode":1,"memberData":[1]})", 0, {bad}},
        {"gold as text, with good keys before it",
         R"({"resultCode":1,"currentTimeAtServer":1,"memberData":{"cash":5,"gold":"many"}})",
         0,
         {bad}},
        // Nesting deeper than any answer could need is refused before anything walks it, never recursed.
        {"64 deep", deep(63), 1, {}},
        {"65 deep", deep(64), 0, {bad}},
        {"100,000 deep", deep(100000), 0, {bad}},
        {"100,000 open brackets", std::string(100000, '['), 0, {bad}},
        {"brackets in a text do not count", R"({"resultCode":1,"x":")" + std::string(100000, '[') + "\\\"\"}", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A cash of -1 marks the record as untouched. The case with gold as text has a valid cash
        // of 5 before it, which would show here if merging began before the whole answer was
        // checked. The accepted answers hold no memberData, so -1 stays for them too.
        user()->getObjectMemberData()->setCash(-1);
        const Outcome o = exchange(c.answer, [](Outcome& o) { app()->memberDataR(o.life, o.success(), o.failure()); });
        EXPECT_EQ(o.successes, c.successes);
        EXPECT_EQ(o.failures, c.failures);
        EXPECT_EQ(user()->getObjectMemberData()->getCash(), -1) << "merged an answer that was not taken";
    }
}

TEST_F(ApiClientTest, LoginUpdateCarriesALineBreakAndTheDownloadAddress) {
    // Inside the raw string, \\n is JSON for a backslash followed by the letter n, so the parsed
    // message holds two characters and no line break. The client has to turn them into a real
    // newline, which is what the test expects.
    const Outcome o = exchange(R"({"resultCode":2,"resultMessage":"새 버전이 있습니다.\\n업데이트 해주세요.",)"
                               R"("downLoadURL":"market://details?id=runner"})",
                               [](Outcome& o) { app()->login(o.life, o.success(), o.failure(), o.update(), true); });
    ASSERT_EQ(o.updates.size(), 1u);
    EXPECT_EQ(o.updates[0].first, "새 버전이 있습니다.\n업데이트 해주세요.");
    EXPECT_EQ(o.updates[0].second, "market://details?id=runner");
    EXPECT_EQ(o.successes, 0);
    EXPECT_TRUE(o.failures.empty());
    // The flag is still set although exchange has just seen the indicator closed, so the two are
    // separate states.
    EXPECT_TRUE(app()->getIsShowIndicator());
}

TEST_F(ApiClientTest, RefusedConnectionIsReportedWithEachOperationsText) {
    // Lives until the end of the test, since the terms call at the bottom needs the refused port
    // as well.
    RefusingPort refusing;
    ASSERT_GT(refusing.port, 0);
    // From here on requests go to the refusing port and not to the test server, so the empty
    // answer given to exchange is never used.
    app()->setApiHost("127.0.0.1", refusing.port);
    const std::string lost = "네트워크연결을 확인 후\n재시작 해주세요.";
    const std::string bad = "네트워크에러\n응답이 불량합니다.";
    struct Case {
        const char* name;
        std::function<void(Outcome&)> start;
        std::string text;
    };
    // The connection fails in the same way for these five, so the text depends on the operation
    // alone: the login and the shop refresh ask the player to check the connection, the three mail
    // calls report a bad answer.
    const Case cases[] = {
        {"login", [](Outcome& o) { app()->login(o.life, o.success(), o.failure(), o.update(), false); }, lost},
        {"shop refresh", [](Outcome& o) { app()->protocolShopRefresh(o.life, o.success(), o.failure()); }, lost},
        {"mail list", [](Outcome& o) { app()->loadMemberMailList(o.life, o.success(), o.failure()); }, bad},
        {"receive mail", [](Outcome& o) { app()->receiveMemberMail(o.life, 1, o.success(), o.failure()); }, bad},
        {"send mail",
         [](Outcome& o) { app()->protocolMemberMailC(o.life, 0, 1, 0, 0, "", "m", o.success(), o.failure()); }, bad},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = exchange("", c.start);
        EXPECT_EQ(o.successes, 0);
        EXPECT_EQ(o.failures, std::vector<std::string>{c.text});
    }

    // The terms call has a single callback with an ok flag and two texts. On failure the first
    // text is the message and the second is empty. This message has an exclamation mark and a
    // space where the text above has a line break.
    std::vector<std::string> policy;
    app()->loadPolicyMessage(LifeToken::game(), [&](bool ok, const char* a, const char* b) {
        policy = {ok ? "ok" : "failed", a, b};
    });
    settle();
    EXPECT_EQ(policy, (std::vector<std::string>{"failed", "네트워크에러! 응답이 불량합니다.", ""}));
}

// A screen that waits for an answer; its callbacks reach into it, as a screen's own member calls do. Under the
// address checker a call into one that has been freed stops the test.
class WaitingScreen : public engine::Node {
public:
    ENGINE_CREATE_FUNC(WaitingScreen)
    void answered() { ++*answers; }
    // Points to a counter owned by the test, so the count can still be read after the screen is
    // freed. It must be set before a request starts, as answered() writes through it.
    int* answers = nullptr;
    // Goes with each request and ends with the screen, being its member; that is how the client
    // can tell that the callbacks may no longer run.
    LifeToken life;
};

TEST_F(ApiClientTest, AnAnswerForAScreenThatHasGoneCallsNothingOfIt) {
    using Ask = std::function<void(WaitingScreen*)>;
    // These callbacks hold a bare pointer to the screen and do not keep it alive, so only the life
    // token stands between a late answer and freed memory.
    const auto done = [](WaitingScreen* s) { return [s] { s->answered(); }; };
    const auto failed = [](WaitingScreen* s) { return [s](const std::string&) { s->answered(); }; };
    struct Case {
        const char* name;
        std::string answer;
        Ask ask;
        // What the host answers later, for its services; the API server answers by itself.
        std::function<void()> hostAnswers;
    };
    const std::string taken = R"({"resultCode":1,"memberData":{"nickname":"늦은답"}})";
    const Case cases[] = {
        {"done", taken, [&](WaitingScreen* s) { app()->memberDataR(s->life, done(s), failed(s)); }, nullptr},
        {"refused", R"({"resultCode":0,"resultMessage":"no"})",
         [&](WaitingScreen* s) { app()->protocolShopRefresh(s->life, done(s), failed(s)); }, nullptr},
        {"update the app", R"({"resultCode":2,"resultMessage":"m","downLoadURL":"u"})",
         [&](WaitingScreen* s) {
             // All three callbacks raise the same counter, so a count of 1 with the screen there
             // means that exactly one of them ran.
             app()->login(
                 s->life, done(s), failed(s), [s](const std::string&, const std::string&) { s->answered(); }, false);
         },
         nullptr},
        {"terms", R"({"resultCode":1,"tos":"a","top":"b"})",
         [](WaitingScreen* s) {
             app()->loadPolicyMessage(s->life, [s](bool, const char*, const char*) { s->answered(); });
         },
         nullptr},
        {"text dialog", "",
         [](WaitingScreen* s) {
             app()->openTextInput(
                 s->life, "t", "m", "Ok", "Cancel", [s](const std::string&) { s->answered(); }, true);
         },
         [] { app()->textInputcallBack("닉네임"); }},
        {"permissions", "", [&](WaitingScreen* s) { app()->checkPermission(s->life, done(s), done(s)); },
         [] { app()->permissionSuccess(); }},
    };
    // Each case first runs with the screen still there. That run proves that the answer does
    // arrive; without it, a count of 0 for the freed screen would prove nothing.
    for (const bool gone : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (gone ? ", screen gone" : ", screen there"));
            server.setAnswer(c.answer);
            // An old name to start from, so that the name in the accepted answer shows whether it
            // was merged in this run.
            user()->getObjectMemberData()->setNickName("이전");
            int answers = 0;
            WaitingScreen* screen = WaitingScreen::create();
            // Keeps the screen through the frame below, which drops the reference left by create.
            // The count is then 1, so a single release frees it at a known moment.
            screen->retain();
            frames(1); // only the test holds it now
            screen->answers = &answers;
            c.ask(screen);
            // Has to come after the request starts and before settle delivers its answer; in any
            // other order the late answer would not be tested.
            if (gone) screen->release(); // freed here
            if (c.hostAnswers) c.hostAnswers();
            settle();
            // At 1/60 s a frame, 13 frames make about 0.217 s, just past the delay; 12 would land
            // right on it.
            frames(13); // the host's answers come 0.2 s late
            EXPECT_EQ(answers, gone ? 0 : 1);
            EXPECT_EQ(indicator()->getState(), LayerPopUpBase::kStateClosed);
            // What the server sent is the session's, whoever asked for it.
            if (c.answer == taken) {
                EXPECT_EQ(user()->getObjectMemberData()->getNickName(), "늦은답");
            }
            // The other run has already given up its reference above, so a release here without
            // the check would be one too many.
            if (!gone) screen->release();
            app()->resetHostBridgeForTests();
        }
    }
}

TEST_F(ApiClientTest, EachCallAnswersThroughTheLatestCallbacksOfItsSlot) {
    // Two mail calls in flight: both answers go to the later pair.
    Outcome list, receive;
    // Started directly and not through exchange, which would settle the first call before the
    // second began. The second pair of callbacks replaces the first while both requests are open,
    // so receive counts 2 and list 0.
    app()->loadMemberMailList(list.life, list.success(), list.failure());
    app()->receiveMemberMail(receive.life, 5, receive.success(), receive.failure());
    settle();
    EXPECT_EQ(list.successes, 0);
    EXPECT_EQ(receive.successes, 2);

    // Attendance and its reward keep their own success callbacks but share the failure one.
    Outcome day, reward;
    app()->attendance(day.life, day.success(), day.failure());
    app()->attendanceReward(reward.life, reward.success(), reward.failure());
    settle();
    EXPECT_EQ(day.successes, 1);
    EXPECT_EQ(reward.successes, 1);
    // With a refusal both answers go to the shared failure slot, which holds the callback of the
    // later call: reward2 gets "no" twice and day2 nothing. Fresh outcomes keep the successes
    // above out of the count.
    server.setAnswer(R"({"resultCode":0,"resultMessage":"no"})");
    Outcome day2, reward2;
    app()->attendance(day2.life, day2.success(), day2.failure());
    app()->attendanceReward(reward2.life, reward2.success(), reward2.failure());
    settle();
    EXPECT_TRUE(day2.failures.empty());
    EXPECT_EQ(reward2.failures, (std::vector<std::string>{"no", "no"}));

    // Empty callbacks are skipped.
    app()->memberDataR(LifeToken::game(), nullptr, nullptr);
    // The server still gives the refusal set above, so it is the empty failure callback that this
    // call meets.
    settle();
    EXPECT_EQ(indicator()->getState(), LayerPopUpBase::kStateClosed);
}

TEST_F(ApiClientTest, TermsAnswers) {
    struct Case {
        const char* name;
        std::string answer;
        std::vector<std::string> seen; // ok flag, text 1, text 2; empty for no call
    };
    // The types of tos and top matter only when the result code is 1: a number there gives the
    // failure text, while a refusal with null and 3 in them is still a plain refusal. A refusal
    // does not run the callback at all, not even with ok false.
    const Case cases[] = {
        {"done", R"({"resultCode":1,"tos":"이용약관","top":"개인정보"})", {"ok", "이용약관", "개인정보"}},
        {"not JSON", "{", {"failed", "네트워크에러\n응답이 불량합니다.", ""}},
        {"terms not a text",
         R"({"resultCode":1,"tos":1,"top":""})",
         {"failed", "네트워크에러\n응답이 불량합니다.", ""}},
        {"refused", R"({"resultCode":0,"resultMessage":"x"})", {}},
        {"refused, terms of another type", R"({"resultCode":0,"tos":null,"top":3})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> seen;
        // The terms callback does not report through an Outcome, so that argument goes unused and
        // the result lands in seen. Going through exchange still checks that the indicator opens
        // and closes.
        exchange(c.answer, [&](Outcome&) {
            app()->loadPolicyMessage(LifeToken::game(), [&](bool ok, const char* a, const char* b) {
                seen = {ok ? "ok" : "failed", a, b};
            });
        });
        EXPECT_EQ(seen, c.seen);
    }
}

TEST_F(ApiClientTest, TrainingResultsReadTheirGains) {
    struct Case {
        const char* name;
        bool forced;
        std::string answer;
        int jackpot;
        // In the order acceleration, maximum speed, endurance, booster duration; -1 stands for a
        // gain that the answer did not name.
        float gains[4];
        int completedQuest;
    };
    // For a forced result the presence of isJackpot decides, not its value. Without the key, an
    // acceleration of 1.5 and quest 7 are ignored and the jackpot keeps its earlier 99; with
    // isJackpot 0, the endurance of 4 is read. A plain result needs no such key and sets the
    // jackpot to 0 when it is missing.
    const Case cases[] = {
        {"plain, nothing", false, R"({"resultCode":1})", 0, {-1, -1, -1, -1}, -1},
        {"plain, one gain without jackpot", false, R"({"resultCode":1,"acceleration":1.5})", 0, {1.5f, -1, -1, -1}, -1},
        {"plain, everything",
         false,
         R"({"resultCode":1,"isJackpot":1,"acceleration":2,"maxSpeed":0.1,"endurance":3.0,"boosterDuration":0.25,)"
         R"("completedQuestID":7})",
         1,
         {2, 0.1f, 3, 0.25f},
         7},
        {"forced without jackpot reads nothing",
         true,
         R"({"resultCode":1,"acceleration":1.5,"completedQuestID":7})",
         99,
         {-1, -1, -1, -1},
         -1},
        {"forced with jackpot", true, R"({"resultCode":1,"isJackpot":0,"endurance":4})", 0, {-1, -1, 4, -1}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No answer here gives 99 or a gain of 5, so leftovers are easy to tell from values read.
        // The jackpot may keep its 99, but the gains must leave 5 in every case, if only to become
        // -1.
        user()->setIsJackpot(99);
        user()->setCompletedQuestID(-1);
        user()->setTPAcceleration(5);
        user()->setTPMaxSpeed(5);
        user()->setTPEndurance(5);
        user()->setTPBoosterDuration(5);
        const Outcome o = exchange(c.answer, [&](Outcome& o) {
            if (c.forced)
                app()->protocolTrainingResultForced(o.life, 1, 0, o.success(), o.failure());
            else
                app()->protocolTrainingResult(o.life, 0, o.success(), o.failure());
        });
        // Holds for the forced answer without a jackpot too: reading nothing from it is still a
        // success.
        EXPECT_EQ(o.successes, 1);
        EXPECT_EQ(user()->getIsJackpot(), c.jackpot);
        // Compared without a tolerance. A gain such as 0.1 has no exact binary form, so the value
        // read must be rounded to the same float as 0.1f.
        EXPECT_EQ(user()->getTPAcceleration(), c.gains[0]);
        EXPECT_EQ(user()->getTPMaxSpeed(), c.gains[1]);
        EXPECT_EQ(user()->getTPEndurance(), c.gains[2]);
        EXPECT_EQ(user()->getTPBoosterDuration(), c.gains[3]);
        EXPECT_EQ(user()->getCompletedQuestID(), c.completedQuest);
    }
}

} // namespace
