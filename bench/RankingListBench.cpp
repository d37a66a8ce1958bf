// One frame of the ranking popup over the menu with 100 ranked runners while its list is dragged up and down
// and flung: the menu scene with the popup open on the race board, stepped through the director onto SDL's
// software renderer, so a frame counts the updates, the tree walk, the draw calls and the rasterising of
// 540 × 960 pixels. With the argument 1, every 80th frame also switches between two arenas of 100 rows each,
// so the list's rebuild is counted with the scrolling. One iteration is one frame.
//
// Measured on the build machine (RelWithDebInfo, one thread, while other builds loaded it to an average of 22
// to 34 on 15 cores): a median of 6.1 ms per frame scrolling, 7.2 ms with the rebuilds (so a rebuild of 100
// rows costs about 80 ms, the one frame of a tab's touch), under the 16 ms of a 60 Hz frame. Rows outside the
// list's window are not drawn.
#include "ListBench.h"

#include "app/SceneMenu.h"
#include "data/DataBase.h"
#include "data/ObjectMemberData.h"
#include "data/ObjectPlayerInfo.h"
#include "data/UserData.h"
#include "lobby/LayerMenu.h"
#include "rewards/LayerPopUpRanking.h"
#include "ui/GameManager.h"
#include "ui/ScrollListView.h"

#include "engine/engine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/OffscreenView.h"
#include "engine/scene/TextureCache.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

constexpr int kRows = 100;

// A member past the tutorial, and arenas 1 and 2 ranked with 100 runners each.
void prepareRankings() {
    UserData* user = UserData::getInstance();
    ObjectMemberData* member = user->getObjectMemberData();
    member->setMemberUID(77);
    member->setNickName("랭킹왕");
    member->setMemberGrade(2);
    member->setAttendanceReward(1);
    member->setTrainingFinishTime(-1);
    user->setTutorialState(3);
    user->setIsShowAd(false);
    for (int arena : {1, 2}) {
        auto& rows = (*user->getMapListMemberRank())[arena];
        for (int i = 0; i < kRows; ++i) {
            auto* row = ObjectPlayerInfo::create();
            row->setRank(i + 1);
            row->setMemberUID(1000 + i);
            row->setNickName("달리기" + std::to_string(i + 1));
            row->setSkinID(-1 - i % 5);
            row->setShirtsID(-1 - i % 12);
            row->setPantsID(-1 - (i + 3) % 12);
            row->setHairID(-1);
            row->setFaceID(-1);
            row->setHeadID(-1);
            row->setDecoID(-1);
            row->setRecord(20'000 + 37 * i);
            rows.pushBack(row);
        }
        auto* mine = ObjectPlayerInfo::create();
        mine->setRank(42);
        mine->setRecord(21'554);
        user->getMapListMyRank()->insert(arena, mine);
    }
}

void BM_RankingListFrame(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "runner-ranking-bench";
    if (!listbench::startSession("ranking", folder)) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    Director* director = Director::getInstance();
    prepareRankings();

    director->runWithScene(GameManager::getInstance()->prepareSceneMenu());
    for (int i = 0; i < 20; ++i) director->step(1.0f / 60); // the arrival
    LayerPopUpRanking* ranking = GameManager::getInstance()->getSceneMenu()->getLayerMenu()->getLayerPopUpRanking();
    ranking->openPopUp();
    for (int i = 0; i < 20; ++i) director->step(1.0f / 60);
    if (ranking->getScrollListViewRace()->getVectorListItem().size() != static_cast<size_t>(kRows)) {
        state.SkipWithError("the rankings did not fill the list");
        return;
    }

    // A drag of 40 frames (up or down by 300 points inside the list), then 40 frames of fling and bounce; an
    // arena switch at the start of each drag when rebuilding.
    const bool rebuild = state.range(0) != 0;
    int frame = 0;
    bool upward = true;
    for (auto _ : state) {
        if (listbench::dragTouches(frame, 270, 160, 460, upward) && rebuild)
            ranking->updateButtonAndList(upward ? 1 : 2);
        director->step(1.0f / 60);
        ++frame;
    }
    listbench::endSession(folder);
}
BENCHMARK(BM_RankingListFrame)->Arg(0)->Arg(1)->Iterations(600)->Repetitions(5)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
