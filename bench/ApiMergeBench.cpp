// The merge of a full login answer (six tables, 500 equipment rows, 100 ranking rows) beside rapidjson's
// bare parse of the same bytes; the goal is a merge within three parses. The picture centres of the
// equipment are measured apart: the merge runs with them cached, as every answer after the first does.
#include "api/ApiResponse.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/io/FileUtils.h"
#include "ui/CommonUtil.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <string>

namespace {

std::string player(int i) {
    return R"({"rank":)" + std::to_string(i + 1) + R"(,"memberUID":)" + std::to_string(100000 + i) +
           R"(,"nickname":"달리기)" + std::to_string(i) +
           R"(","skinID":-1,"shirtsID":-3,"pantsID":-7,"hairID":401,"faceID":501,"headID":-1,"decoID":-1,"record":)" +
           std::to_string(60000 + i * 13) + "}";
}

std::string loginAnswer() {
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

const std::string& answer() {
    static const std::string text = [] {
        engine::FileUtils::getInstance()->setSearchPaths({RUNNER_RESOURCE_DIR});
        return loginAnswer();
    }();
    return text;
}

void BM_BareParse(benchmark::State& state) {
    const std::string& text = answer();
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.IsObject());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_BareParse);

// The check and the merge of an answer parsed beforehand, picture centres cached.
void BM_CheckAndMerge(benchmark::State& state) {
    const std::string& text = answer();
    rapidjson::Document doc;
    if (!ApiResponse::parse(text.data(), text.size(), doc) || !ApiResponse::isMergeable(doc)) {
        state.SkipWithError("answer not accepted");
        return;
    }
    {
        engine::AutoreleasePool warm;
        ApiResponse::merge(doc);
    }
    for (auto _ : state) {
        engine::AutoreleasePool pool;
        benchmark::DoNotOptimize(ApiResponse::isMergeable(doc));
        ApiResponse::merge(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_CheckAndMerge);

// What the first answer of a run pays on top: the picture centres of the distinct pictured rows.
void BM_PictureCentresUncached(benchmark::State& state) {
    answer();
    for (auto _ : state) {
        CommonUtil::clearAnchorTextureCenterCache();
        for (int id = 1; id <= 60; ++id)
            benchmark::DoNotOptimize(
                CommonUtil::getAnchorTextureCenterCached("sprite/character/" + std::to_string(id) + ".png"));
    }
}
BENCHMARK(BM_PictureCentresUncached)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
