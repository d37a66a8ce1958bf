// The engine's own cost of one frame for a busy scene of nodes, without rasterising: 1,000 and 10,000 drawing
// nodes (solid 8 × 8 rectangles) in groups of ten under 100 or 1,000 group nodes, each running a sequence of a
// move, a scale and a fade (repeated for ever, so the load stays the same), and every group slowly turning.
// One iteration is one Director::step onto a recording view: the actions, the tree walk with the transforms
// (every node's changes every frame) and the submission of every draw call to the recording renderer. Rasterising
// is SDL's work and is measured by sprite_bench. The "per_node" counter divides the frame by the node count;
// the closing lines print it against the goals (at most 30 ns at 1,000 nodes, 40 ns at 10,000).
#include "engine/engine.h"
#include "engine/platform/HeadlessView.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

using namespace engine;

namespace {

constexpr int kGroupSize = 10;

void BM_FrameWithAnimatedNodes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Director* director = Director::getInstance();
    director->reset();
    HeadlessView* view = HeadlessView::create("nodes", Size(540, 960));
    view->setDesignResolutionSize(540, 960, ResolutionPolicy::EXACT_FIT);
    director->setOpenGLView(view);
    Scene* scene = Scene::create();
    director->runWithScene(scene);
    for (int g = 0; g < count / kGroupSize; ++g) {
        Node* group = Node::create();
        group->setPosition(Vec2(static_cast<float>(g * 37 % 540), static_cast<float>(g * 53 % 960)));
        group->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        scene->addChild(group, g % 7);
        for (int i = 0; i < kGroupSize; ++i) {
            LayerColor* node = LayerColor::create(Color4B(200, 120, 40, 255), 8, 8);
            node->setPosition(Vec2(static_cast<float>(i * 11), static_cast<float>(i * 7)));
            group->addChild(node, i % 3);
            node->runAction(RepeatForever::create(
                Sequence::create(MoveBy::create(0.5f, Vec2(10, 5)), ScaleTo::create(0.3f, 1.2f),
                                 FadeTo::create(0.4f, 80), MoveBy::create(0.5f, Vec2(-10, -5)),
                                 Spawn::create(ScaleTo::create(0.3f, 1.0f), FadeIn::create(0.3f)))));
        }
    }
    for (int i = 0; i < 10; ++i) director->step(1.0f / 60); // the creation pool, the first sorts and uploads
    for (auto _ : state) director->step(1.0f / 60);
    if (view->getRecordingRenderer().getCalls().size() != static_cast<size_t>(count))
        state.SkipWithError("not every node was drawn");
    // Seconds per node and frame, printed with an SI prefix (n = nanoseconds).
    state.counters["per_node"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    director->reset();
}

class PerNodeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                nanos[std::stoi(run.run_name.args)] = run.counters.at("per_node") * 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<int, double> nanos;
};

} // namespace

BENCHMARK(BM_FrameWithAnimatedNodes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    PerNodeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [count, ns] : reporter.nanos)
        std::printf("%d nodes: %.1f ns per node and frame (goal at most %d)\n", count, ns, count <= 1000 ? 30 : 40);
    benchmark::Shutdown();
    return 0;
}
