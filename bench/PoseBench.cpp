// World poses of a deep hierarchy read every frame: 8 chains of N transforms, every node read once
// an iteration. Kept poses against a walk of the parents' local values (what each read costs
// without them), after a frame with no change and after a frame that moves or turns the roots.
// Each against a bare loop reading as many plain vectors.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int chains = 8;

struct Hierarchy {
    engine::Engine engine;
    std::vector<engine::Transform*> roots;
    std::vector<engine::Transform*> nodes;
    explicit Hierarchy(int depth) {
        engine::log::setConsoleEnabled(false);
        engine::Scene& scene = engine.scenes().createScene("bench");
        for (int c = 0; c < chains; ++c) {
            engine::Transform* at = &scene.createObject("root").transform();
            roots.push_back(at);
            nodes.push_back(at);
            for (int d = 1; d < depth; ++d) {
                at = &scene.createObject("node", at).transform();
                at->setLocalPosition({0.1f, 1, 0});
                at->setLocalEulerAngles({0, 5, 2});
                at->setLocalScale({1.01f, 0.99f, 1});
                nodes.push_back(at);
            }
        }
    }
};

engine::Vector3 walkPosition(const engine::Transform& t) {
    engine::Vector3 v = t.localPosition();
    for (const engine::Transform* p = t.parent(); p; p = p->parent())
        v = p->localRotation() * engine::scale(p->localScale(), v) + p->localPosition();
    return v;
}

engine::Quaternion walkRotation(const engine::Transform& t) {
    return t.parent() ? walkRotation(*t.parent()) * t.localRotation() : t.localRotation();
}

// Each iteration is a frame: `change` (may do nothing), then `read` of every node.
template <class Change, class Read> void everyFrame(benchmark::State& state, Change change, Read read) {
    Hierarchy h(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        change(h, ++frame);
        for (const engine::Transform* t : h.nodes) benchmark::DoNotOptimize(read(*t));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(h.nodes.size()));
}

void noChange(Hierarchy&, int) {}
engine::Vector3 keptPosition(const engine::Transform& t) { return t.position(); }
engine::Quaternion keptRotation(const engine::Transform& t) { return t.rotation(); }

void PosesKept(benchmark::State& state) { everyFrame(state, noChange, keptPosition); }
void PosesWalked(benchmark::State& state) { everyFrame(state, noChange, walkPosition); }

// Every root moves, so every kept position is worked out again: the cost of the walk comes back.
void PosesKeptAfterRootsMove(benchmark::State& state) {
    auto move = [](Hierarchy& h, int frame) {
        for (engine::Transform* r : h.roots) r->setLocalPosition({0.01f * static_cast<float>(frame), 0, 0});
    };
    everyFrame(state, move, keptPosition);
}

// Rotations build on the parent's kept one: one product per node after the roots turn.
void RotationsKeptAfterRootsTurn(benchmark::State& state) {
    auto turn = [](Hierarchy& h, int frame) {
        for (engine::Transform* r : h.roots) r->setLocalEulerAngles({0, static_cast<float>(frame % 360), 0});
    };
    everyFrame(state, turn, keptRotation);
}

void RotationsWalked(benchmark::State& state) { everyFrame(state, noChange, walkRotation); }

// The floor: reading as many vectors from a plain list.
void PosesFloor(benchmark::State& state) {
    std::vector<engine::Vector3> plain(static_cast<size_t>(chains * state.range(0)), engine::Vector3{1, 2, 3});
    for (auto _ : state)
        for (const engine::Vector3& v : plain) benchmark::DoNotOptimize(v);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(plain.size()));
}

} // namespace

BENCHMARK(PosesKept)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(PosesWalked)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(PosesKeptAfterRootsMove)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(RotationsKeptAfterRootsTurn)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(RotationsWalked)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(PosesFloor)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);
