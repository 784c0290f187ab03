// Structural changes and finds in scenes of 1k, 10k and 100k objects. A change costs what it
// moves, so its figure stays flat as the scene grows ten times; a find walks the scene without
// allocating ("allocs" per call). Each against a bare loop doing the same kind of work.
#include "AllocationCount.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

class Ticker : public engine::Behaviour {
public:
    int ticks = 0;
    void update() override { ++ticks; }
};

class Stepper : public engine::Behaviour {
public:
    int steps = 0;
    void fixedUpdate() override { ++steps; }
};

// N objects with one T each, in families of a parent and 99 children, so the changes below land
// in the middle of the scene order. Returns the family parents.
template <class T> std::vector<engine::GameObject*> populate(engine::Scene& scene, int n) {
    std::vector<engine::GameObject*> parents;
    for (int i = 0; i < n; i += 100) {
        engine::GameObject& parent = scene.createObject("family");
        parent.addComponent<T>();
        parents.push_back(&parent);
        for (int k = 1; k < 100 && i + k < n; ++k) scene.createObject("member", &parent.transform()).addComponent<T>();
    }
    return parents;
}

// Make an object in the middle of the scene, add an updating behaviour, move it to another
// family, destroy it: one of each structural change, among N updating behaviours.
void StructuralChange(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto parents = populate<Ticker>(scene, static_cast<int>(state.range(0)));
    engine.step();
    engine::Transform& from = parents[parents.size() / 3]->transform();
    engine::Transform& to = parents[2 * parents.size() / 3]->transform();
    for (auto _ : state) {
        engine::GameObject& o = scene.createObject("moving", &from);
        o.addComponent<Ticker>();
        o.transform().setParent(&to);
        engine::destroyImmediate(o);
    }
    state.SetItemsProcessed(state.iterations());
}

// One frame in which an object is made and destroyed, in a scene of N behaviours that take no
// call in it (time is stopped and they only have fixedUpdate): the frame costs the change alone.
void FrameWithOneChange(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto parents = populate<Stepper>(scene, static_cast<int>(state.range(0)));
    engine.time().setTimeScale(0);
    engine.step();
    engine::Transform& at = parents[parents.size() / 2]->transform();
    for (auto _ : state) {
        engine::GameObject& o = scene.createObject("moving", &at);
        o.addComponent<Stepper>();
        engine::destroy(o);
        engine.step();
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: making, listing and freeing one small record, the least a structural change does.
void StructuralChangeFloor(benchmark::State& state) {
    struct Record {
        std::string name;
        std::array<float, 10> pose{};
        std::vector<void*> parts;
    };
    std::vector<std::unique_ptr<Record>> records(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        auto r = std::make_unique<Record>();
        r->name = "moving";
        r->parts.push_back(r.get());
        records.push_back(std::move(r));
        benchmark::DoNotOptimize(records.back().get());
        records.pop_back();
    }
    state.SetItemsProcessed(state.iterations());
}

// A find whose answer is the last object of N, so it walks them all.
template <class Find> void findLast(benchmark::State& state, Find find) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto parents = populate<Ticker>(scene, static_cast<int>(state.range(0)) - 1);
    engine::GameObject& target = scene.createObject("target", &parents.back()->transform());
    target.setTag("TARGET");
    const size_t before = bench::allocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(find());
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::allocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FindByName(benchmark::State& state) {
    findLast(state, [] { return engine::GameObject::find("target"); });
}

void FindWithTag(benchmark::State& state) {
    findLast(state, [] { return engine::GameObject::findWithTag("TARGET"); });
}

// The floor: the same search over a plain list of names.
void FindFloor(benchmark::State& state) {
    std::vector<std::string> names(static_cast<size_t>(state.range(0)), "member");
    names.back() = "target";
    for (auto _ : state) {
        const std::string* found = nullptr;
        for (const std::string& name : names)
            if (name == "target") {
                found = &name;
                break;
            }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(StructuralChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameWithOneChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(StructuralChangeFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindByName)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindWithTag)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindFloor)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
