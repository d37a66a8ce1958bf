// What the API client does with a login answer (parse, the type checks, the merge into the session and the
// tables) against rapidjson's bare parse of the same bytes, for two answers: a real one, made at start by
// the reference server's own code (a new runner's first login, every table included), and a large synthetic
// one (six tables, 500 equipment rows, 100 ranking rows). The two are timed interleaved, in batches that
// take turns going first, after a warm-up of both: so both run on the same warmed heap, and neither pays for
// the C library handing memory back and fetching it again (which makes a parse that runs alone on an empty
// heap look 1.4 to 2 times slower than it is; see main). Page faults per operation are shown to check it.
// The merge runs with the picture centres of the equipment cached, as every answer after the first does;
// working them out is timed apart. Goal: parse + checks + merge at most 2 × the bare parse, for both; the
// ratios come last.
//
//   api_merge_bench [batches (default 21)]
#include "api/ApiResponse.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "util/CommonUtil.h"

#include "ApiService.h"
#include "Store.h"
#include "Tables.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "api_merge_bench: %s\n", what.c_str());
    std::exit(1);
}

std::string player(int i) {
    return R"({"rank":)" + std::to_string(i + 1) + R"(,"memberUID":)" + std::to_string(100000 + i) +
           R"(,"nickname":"달리기)" + std::to_string(i) +
           R"(","skinID":-1,"shirtsID":-3,"pantsID":-7,"hairID":401,"faceID":501,"headID":-1,"decoID":-1,"record":)" +
           std::to_string(60000 + i * 13) + "}";
}

std::string syntheticAnswer() {
    std::string s =
        R"({"resultCode":1,"resultMessage":"","currentTimeAtServer":1798027200000,"memberData":{)"
        R"("memberUID":100001,"memberGrade":1,"nickname":"달리기","cash":30,"gold":5000000000,"gender":1,)"
        R"("acceleration":10.5,"maxSpeed":12,"endurance":8.25,"boosterDuration":3,"skinID":-1,)"
        R"("shirtsID":-3,"pantsID":-7,"hairID":401,"faceID":501,"headID":-1,"decoID":-1,)"
        R"("trainingTotalTime":3600000,"trainingAddTime":0,"trainingFinishTime":1798027200000,)"
        R"("trainingUpdateTime":1798027200000,"trainingTouchSeconds":0.5,"trainingTicketTime":0,)"
        R"("boosterMax":3,"boosterCurrent":1,"boostBoosterStartTime":0,"boostBoosterFinishTime":0,)"
        R"("attendance":2,"attendanceReward":1,"goldMedalCount":1,"silverMedalCount":0,"bronzeMedalCount":2,)"
        R"("reserveTime1":0,"reserveTime2":0,"reserveTime3":0,"reserveTime4":0,"reserveTime5":0},)";
    s += R"("listMemberRank":[)";
    for (int arena = 1; arena <= 5; ++arena) {
        if (arena > 1) s += ",";
        s += R"({"arenaID":)" + std::to_string(arena) + R"(,"listMemberRankArenaID":[)";
        for (int i = 0; i < 20; ++i) s += (i ? "," : "") + player(i);
        s += "]}";
    }
    s += R"(],"dataVersion":[)";
    for (int no = 1; no <= 6; ++no)
        s += (no > 1 ? "," : "") + (R"({"dataNo":)" + std::to_string(no) + R"(,"dataVersion":3})");
    s += R"(],"configDB":[)";
    for (int i = 1; i <= 40; ++i)
        s += (i > 1 ? "," : "") + (R"({"configID":)" + std::to_string(i) +
                                   R"(,"configDesc":"설정","configInt":3,"configFloat":0.5,"configString":""})");
    s += R"(],"arenaDB":[)";
    for (int i = 1; i <= 6; ++i)
        s +=
            (i > 1 ? "," : "") +
            (R"({"arenaID":)" + std::to_string(i) +
             R"(,"arenaName":"동네","arenaDesc":"첫 대회","admissionFee":100,"distance":200,"goldMedalRewardGold":300,)"
             R"("goldMedalRewardCash":1,"silverMedalRewardGold":200,"silverMedalRewardCash":0,"bronzeMedalRewardGold":100,)"
             R"("bronzeMedalRewardCash":0,"finishRewardGold":50})");
    s += R"(],"equipDB":[)";
    for (int i = 0; i < 500; ++i) {
        const int type = i % 7 + 1;
        const int id = i % 60 + 1; // a picture that exists, for the hair, face, head and deco rows
        s +=
            (i ? "," : "") +
            (R"({"equipID":)" + std::to_string(type >= 4 ? id : 1000 + i) + R"(,"equipType":)" + std::to_string(type) +
             R"(,"equipGrade":)" + std::to_string(i % 5 + 1) +
             R"(,"equipZOrder":3,"equipName":"반짝이 머리띠","equipDesc":"속도가 조금 오른다","equipAcceleration":1.5,)"
             R"("equipMaxSpeed":0,"equipEndurance":0.25,"equipBoosterDuration":0,"addAccelerationPerLevel":0.1,)"
             R"("addMaxSpeedPerLevel":0,"addEndurancePerLevel":0.05,"addBoosterDurationPerLevel":0,"priceGold":1200,)"
             R"("priceCash":0,"addPriceGoldPerLevel":100,"addPriceCashPerLevel":0,"priceEachType":0,"isShopAllow":1})");
    }
    s += R"(],"shopDB":[)";
    for (int i = 0; i < 12; ++i)
        s += (i ? "," : "") +
             (R"({"itemKey":"item_)" + std::to_string(i) +
              R"(","cash":10,"gold":0,"skinID":-1,"shirtsID":-1,"pantsID":-1,"hairID":-1,"faceID":-1,"headID":-1,)"
              R"("decoID":-1,"trainingTicketTime":0})");
    s += R"(],"attendanceRewardDB":[)";
    for (int i = 1; i <= 28; ++i)
        s += (i > 1 ? "," : "") + (R"({"attendance":)" + std::to_string(i) +
                                   R"(,"giftType":0,"amount":100,"reserveInt":0,"reserveLong":0,"reserveString":""})");
    s += R"(],"questDB":[)";
    for (int i = 1; i <= 30; ++i)
        s +=
            (i > 1 ? "," : "") +
            (R"({"questID":)" + std::to_string(i) +
             R"(,"questType":1,"questSubType":0,"questGoal":3,"questName":"달리기","questDesc1":"세 번\n달리기",)"
             R"("questDesc2":"","questDesc3":"","rewardType":0,"rewardAmount":100,"rewardReserveInt":0,"rewardReserveFloat":0})");
    s += "]}";
    return s;
}

// A new runner's first login at the reference server (its service and store, in this process, without
// HTTP): table versions -1, so every table comes with it, as on the first start of the game.
std::string realLoginAnswer() {
    server::Tables tables;
    std::string error;
    if (!tables.load(RUNNER_RESOURCE_DIR "/tables", error)) fail(error);
    auto store = server::openSqliteStore(":memory:", error, false);
    if (!store) fail(error);
    server::ApiService service(*store, tables, server::ServiceOptions{}, [] { return int64_t{1798027200000}; });
    std::string versions;
    for (int n = 1; n <= 6; ++n)
        versions += (n > 1 ? "," : "") + std::string("{\"dataNo\":") + std::to_string(n) + ",\"dataVersion\":-1}";
    const std::string answer = service.handle(
        R"({"requestProtocol":"protocolLogin","accountType":0,"accountID":"merge-bench","platformCode":1,)"
        R"("deviceCtn":0,"deviceModel":"bench","osVersion":"1","appVersion":"0.1.1","deviceID":"merge-bench",)"
        R"("apiVersion":"0.0.1","dataVersion":[)" +
            versions + "]}",
        "127.0.0.1");
    if (answer.compare(0, 15, "{\"resultCode\":1") != 0) fail("the server refused the login: " + answer.substr(0, 300));
    return answer;
}

void bareParse(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    if (!doc.IsObject()) fail("the bare parse failed");
}

// Everything the client does with an answer that arrived.
void parseCheckMerge(const std::string& text) {
    engine::AutoreleasePool pool;
    rapidjson::Document doc;
    if (!ApiResponse::parse(text.data(), text.size(), doc) || !ApiResponse::isMergeable(doc))
        fail("answer not accepted");
    ApiResponse::merge(doc);
}

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

struct Timing {
    std::vector<double> micros; // per operation, one entry per batch
    long faults = 0, operations = 0;
    double median() const {
        std::vector<double> v = micros;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
    double faultsPerOperation() const { return operations ? static_cast<double>(faults) / operations : 0; }
};

template <class F> void batch(Timing& t, int count, F&& operation) {
    const long faults = minorFaults();
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) operation();
    const double elapsed = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
    t.micros.push_back(elapsed / count);
    t.faults += minorFaults() - faults;
    t.operations += count;
}

struct Result {
    Timing bare, full;
};

// Warms both up together, then `batches` batches of each, interleaved and taking turns going first.
Result measure(const std::string& text, int batches) {
    for (int i = 0; i < 20; ++i) {
        bareParse(text);
        parseCheckMerge(text);
    }
    // About 20 ms a batch.
    const auto probe = Clock::now();
    bareParse(text);
    const double once = std::chrono::duration<double, std::micro>(Clock::now() - probe).count();
    const int count = std::clamp(static_cast<int>(20'000 / std::max(once, 1.0)), 5, 2000);
    Result r;
    for (int b = 0; b < batches; ++b) {
        auto bare = [&] { batch(r.bare, count, [&] { bareParse(text); }); };
        auto full = [&] { batch(r.full, count, [&] { parseCheckMerge(text); }); };
        if (b % 2 == 0)
            bare(), full();
        else
            full(), bare();
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    const int batches = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    // A running game's heap is large and busy, so freed blocks stay in it for the next answer. Alone in
    // this process a parse's blocks are the top of the heap or blocks of their own, and the C library hands
    // them back to the system at every free and faults them in again at the next parse. Keeping them makes
    // the heap the game's: no page faults in the loop (the columns below show it).
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    engine::FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
    const std::string real = realLoginAnswer(), synthetic = syntheticAnswer();

    // The picture centres, apart: what the first answer of a run pays on top, for the distinct pictured rows.
    {
        const auto start = Clock::now();
        int pictures = 0;
        for (int id = 1; id <= 60; ++id, ++pictures)
            (void)CommonUtil::getAnchorTextureCenterCached("sprite/character/" + std::to_string(id) + ".png");
        const double coldMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const auto again = Clock::now();
        for (int id = 1; id <= 60; ++id)
            (void)CommonUtil::getAnchorTextureCenterCached("sprite/character/" + std::to_string(id) + ".png");
        const double warmUs = std::chrono::duration<double, std::micro>(Clock::now() - again).count();
        std::printf("api_merge_bench: picture centres of %d pictures: %.1f ms the first time, %.1f us cached"
                    " (not in the merge figures below: they run cached)\n",
                    pictures, coldMs, warmUs);
    }
    std::printf("%d batches of each, interleaved, median batch per operation\n", batches);
    std::printf("%-26s %9s | %10s %8s | %10s %8s | %6s\n", "answer", "bytes", "bare us", "faults", "merge us", "faults",
                "ratio");
    double ratios[2] = {0, 0};
    int at = 0;
    for (const auto& [name, text] : {std::pair<const char*, const std::string&>{"synthetic (500 items)", synthetic},
                                     std::pair<const char*, const std::string&>{"real first login", real}}) {
        const Result r = measure(text, batches);
        const double ratio = r.full.median() / r.bare.median();
        ratios[at++] = ratio;
        std::printf("%-26s %9zu | %10.1f %8.1f | %10.1f %8.1f | %6.2f\n", name, text.size(), r.bare.median(),
                    r.bare.faultsPerOperation(), r.full.median(), r.full.faultsPerOperation(), ratio);
        std::fflush(stdout);
    }
    std::printf(
        "parse + checks + merge / bare parse = %.2f (real first login), %.2f (synthetic) (goal: at most 2): %s\n",
        ratios[1], ratios[0], std::max(ratios[0], ratios[1]) <= 2 ? "met" : "NOT met");
    return 0;
}
