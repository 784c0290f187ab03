// One frame over N behaviours that override update, against two floors: plain virtual update calls
// over the same behaviours (what dispatch costs beyond the call itself), and a bare loop doing the
// same work without objects.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// The behaviours and the bare loop share this step, so their times differ by the cost of reaching
// it, not by the work.
struct Work {
    float value = 0;
    float speed = 1;
    void step(float dt) { value += speed * dt; }
};

class Spinner : public engine::Behaviour {
public:
    Work work;
    // Looks up the engine and its clock on each call, a cost VirtualCallFloor also pays but
    // BareLoopFloor, with its fixed dt, does not.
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
    // Counting each behaviour as an item makes the rates comparable across sizes: 50 iterations
    // over 1000 behaviours are 50000 items.
    state.SetItemsProcessed(state.iterations() * n);
}

void VirtualCallFloor(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto n = static_cast<int>(state.range(0));
    std::vector<engine::Behaviour*> behaviours;
    behaviours.reserve(static_cast<size_t>(n));
    // Nothing is destroyed during this benchmark, so the collected pointers stay good through the
    // loop.
    for (int i = 0; i < n; ++i) behaviours.push_back(&scene.createObject("spinner").addComponent<Spinner>());
    // The engine is not stepped again after this, so the updates timed below all read the same
    // delta time.
    engine.step();
    for (auto _ : state) {
        for (engine::Behaviour* b : behaviours) b->update();
        // Makes the compiler assume memory is read here, so each pass has to store its values.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BareLoopFloor(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<Work> works(n);
    const float dt = 1.0f / 30;
    for (auto _ : state) {
        for (Work& w : works) w.step(dt);
        // Lets the address of the array escape; without that, the clobber below need not cover it
        // and the stores could be dropped.
        benchmark::DoNotOptimize(works.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

} // namespace

BENCHMARK(FrameOverUpdatingBehaviours)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(VirtualCallFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareLoopFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
