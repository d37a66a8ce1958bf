// How long one frame of the engine takes for a busy scene: 1,000 nodes, each running a sequence of a move,
// a scale and a fade (repeated for ever so the load stays the same), stepped through the director.
// Reports time per frame; the "per_node" counter divides it by the node count.
#include "engine/engine.h"

#include <benchmark/benchmark.h>

using namespace engine;

static void BM_FrameWithAnimatedNodes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->reset();
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int i = 0; i < count; ++i) {
        Node* node = Node::create();
        node->setPosition(Vec2(static_cast<float>(i % 540), static_cast<float>(i % 960)));
        scene->addChild(node, i % 7);
        node->runAction(RepeatForever::create(Sequence::create(
            MoveBy::create(0.5f, Vec2(10, 5)), ScaleTo::create(0.3f, 1.2f), FadeTo::create(0.4f, 80),
            MoveBy::create(0.5f, Vec2(-10, -5)), Spawn::create(ScaleTo::create(0.3f, 1.0f), FadeIn::create(0.3f)))));
    }
    director->step(1.0f / 60); // drain the creation pool outside the timing
    for (auto _ : state) director->step(1.0f / 60);
    // Seconds per node and frame, printed with an SI prefix (n = nanoseconds).
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    director->reset();
}
BENCHMARK(BM_FrameWithAnimatedNodes)->Arg(1000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
