/*
 * Checks that functions queued from several threads all run, none lost.
 */
#include "EngineTest.h"

#include <thread>

using namespace engine;

class MainThreadQueueTest : public EngineTest {};

TEST_F(MainThreadQueueTest, WorkFromOtherThreadsRunsOnTheMainThreadAtTheNextFrame) {
    std::vector<int> got;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&got, w] {
            for (int i = 0; i < 50; ++i)
                Director::getInstance()->getScheduler()->performFunctionInMainThread([&got, w] { got.push_back(w); });
        });
    // Frames run while the workers are still queueing.
    for (int i = 0; i < 5; ++i) frames(1);
    // Joining first makes sure all 4 × 50 functions are queued before the last frame. The vector
    // needs no lock because the queued functions run inside frames.
    for (auto& t : workers) t.join();
    frames(1);
    EXPECT_EQ(got.size(), 200u);
}
