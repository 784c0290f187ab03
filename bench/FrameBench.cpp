// One frame over N behaviours that override update, against a bare loop doing the same work.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Work {
    float value = 0;
    float speed = 1;
    void step(float dt) { value += speed * dt; }
};

class Spinner : public engine::Behaviour {
public:
    Work work;
    void update() override { work.step(engine::Engine::current().time().deltaTime()); }
};

void FrameOverUpdatingBehaviours(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) scene.createObject("spinner").addComponent<Spinner>();
    engine.step();  // starts everything and builds the dispatch list
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * n);
}

void BareLoopFloor(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<Work> works(n);
    const float dt = 1.0f / 30;
    for (auto _ : state) {
        for (Work& w : works) w.step(dt);
        benchmark::DoNotOptimize(works.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

} // namespace

BENCHMARK(FrameOverUpdatingBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLoopFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
