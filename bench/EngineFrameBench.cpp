// Cost of one frame of the engine core: 2,000 nodes with per-frame callbacks and 300 running
// actions, and the heap allocations a steady frame makes (should be zero).
#include <benchmark/benchmark.h>

#include "engine/action/EaseActions.h"
#include "engine/action/InstantActions.h"
#include "engine/action/IntervalActions.h"
#include "engine/app/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/AllocationCounter.h"

using namespace eng;

namespace {

void buildWorld(Scene* scene, int callbackNodes, int actionNodes) {
    // Callbacks sit on nodes in small groups under a few parents, as a battle map holds its
    // sprites.
    std::vector<RefPtr<Node>> groups;
    for (int g = 0; g < 20; ++g) {
        auto group = Node::create();
        scene->addChild(group, g % 3);
        groups.push_back(group);
    }
    for (int i = 0; i < callbackNodes; ++i) {
        auto node = Node::create();
        Node* raw = node.get();
        node->schedule(
            [raw](float dt) {
                raw->setPosition(raw->getPosition() + Vec2{dt, -dt});
            },
            "step");
        groups[static_cast<std::size_t>(i) % groups.size()]->addChild(node, i % 5);
    }
    for (int i = 0; i < actionNodes; ++i) {
        auto node = Node::create();
        // Endless actions, so the count stays at 300 for the whole run.
        node->runAction(RepeatForever::create(Sequence::create(
            {EaseBackOut::create(ScaleTo::create(0.2, 1.2f)), MoveBy::create(0.3, {5, 5}),
             Delay::create(0.1), CallBack::create([raw = node.get()] { raw->setScale(1.0f); })})));
        groups[static_cast<std::size_t>(i) % groups.size()]->addChild(node);
    }
}

void BM_CoreFrame(benchmark::State& state) {
    Director::destroyInstance();
    Director* director = Director::getInstance();
    auto scene = Scene::create();
    director->runScene(scene.get());
    buildWorld(scene.get(), static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (int i = 0; i < 10; ++i)
        director->drawFrame(1.0f / 60.0f);  // warm up buffers

    std::size_t allocationsBefore = alloc_counter::allocationCount();
    for (auto _ : state)
        director->drawFrame(1.0f / 60.0f);
    std::size_t allocations = alloc_counter::allocationCount() - allocationsBefore;
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(allocations) /
                                                        static_cast<double>(state.iterations()));
    scene = nullptr;
    Director::destroyInstance();
}

}  // namespace

BENCHMARK(BM_CoreFrame)->Args({2000, 300})->Args({200, 30})->Unit(benchmark::kMicrosecond);
