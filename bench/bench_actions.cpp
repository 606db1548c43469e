// One frame of the scheduler and the action manager with many running actions: what the engine
// costs per frame before anything is drawn.
#include "engine/Engine.h"

#include <benchmark/benchmark.h>

namespace {

void StepFrameWithRunningActions(benchmark::State& state) {
    eng::resetEngine();
    eng::Director& director = eng::Director::instance();
    director.setWindowSize({768, 1024});
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    const int actions = int(state.range(0));
    // A mix like the game's: endless bobbing sequences, eased moves, rotations and timers.
    for (int i = 0; i < actions; ++i) {
        eng::Node* node = eng::Node::create();
        scene->addChild(node);
        switch (i % 4) {
        case 0:
            node->runAction(eng::RepeatForever::create(eng::Sequence::create(
                {eng::MoveTo::create(1.3, {371, 840}), eng::MoveTo::create(1.3, {371, 825})})));
            break;
        case 1:
            node->runAction(eng::RepeatForever::create(
                eng::Sequence::create({eng::DelayTime::create(0.6), eng::ScaleTo::create(0.9, 1.1f),
                                       eng::ScaleTo::create(0.9, 1.0f)})));
            break;
        case 2:
            node->runAction(eng::RepeatForever::create(
                eng::EaseAction::create(eng::RotateBy::create(1.0, 10), eng::Easing::BackInOut)));
            break;
        default:
            node->runAction(eng::RepeatForever::create(eng::FadeTo::create(0.5, 100)));
            node->schedule([](float) {}, "tick", 1.0f);
            break;
        }
    }
    director.mainLoop(1.0 / 60);
    for (auto _ : state)
        director.mainLoop(1.0 / 60);
    state.counters["actions"] = double(director.actionManager().totalRunningActions());
    eng::resetEngine();
}

} // namespace

BENCHMARK(StepFrameWithRunningActions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
