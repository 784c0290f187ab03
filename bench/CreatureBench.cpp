// One frame of 1k transform-driven creatures, each planning toward its goal through its agent,
// turning toward the planned direction and walking: the whole engine frame (agents included),
// against a bare loop doing the same turn-and-walk arithmetic on plain structs. "allocs" is per
// frame; the run with the creatures not started (argument 0) gives the frame's own share, so the
// difference is what the creatures' loop allocates.
#include "AllocationCount.h"

#include "core/Engine.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "creatures/NewAI_TransMove.h"
#include "log/Log.h"
#include "math/Mathf.h"
#include "nav/NavMeshAgent.h"
#include "nav/NavMeshSource.h"
#include "player/NavAgent.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kCreatures = 1000;
constexpr int kColumns = 40;

engine::Vector3 startOf(int i) {
    return {-39.0f + 2.0f * static_cast<float>(i % kColumns), 0, -40.0f + 1.5f * static_cast<float>(i / kColumns)};
}

/// Walks to its goal and back, for ever.
class BenchCreature : public qmr::NewAI_TransMove {
public:
    engine::Vector3 goal;
    engine::Vector3 home;
    void init() override {}
    void chaseInit() override {}
    void stateCalc() override {
        nextMoveDisDirCalc(goal);
        nextMoveRotCalc(goal);
        moveRot(1);
        movePos(1);
        if (targetDis < 1) std::swap(goal, home);
    }
    void stateCheke() override {}
    void changeState(const std::string&) override {}
};

void CreatureLoop(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    engine::GameObject& floor = scene.createObject("floor");
    floor.transform().setPosition({0, -0.1f, 0});
    floor.addComponent<engine::NavMeshSource>().size = {100, 0.2f, 100};
    std::vector<BenchCreature*> creatures;
    for (int i = 0; i < kCreatures; ++i) {
        engine::GameObject& go = scene.createObject("creature");
        go.transform().setPosition(startOf(i));
        go.addComponent<engine::NavMeshAgent>();
        go.addComponent<qmr::NavAgent>();
        BenchCreature& c = go.addComponent<BenchCreature>();
        c.home = startOf(i);
        c.goal = {-c.home.x, 0, -c.home.z};
        c.moveSpeed = 2;
        creatures.push_back(&c);
    }
    engine.step();
    if (state.range(0))
        for (BenchCreature* c : creatures) c->lifeStart();
    engine.stepFrames(2);
    const size_t before = bench::allocationCount();
    for (auto _ : state) engine.step();
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * kCreatures);
}

/// The floor: the same measure, turn and walk on plain structs, with a fixed planned direction.
void CreatureLoopBare(benchmark::State& state) {
    struct Body {
        engine::Vector3 position, goal, home;
        float yaw = 0;
    };
    std::vector<Body> bodies(kCreatures);
    for (int i = 0; i < kCreatures; ++i) {
        Body& b = bodies[static_cast<size_t>(i)];
        b.position = b.home = startOf(i);
        b.goal = {-b.home.x, 0, -b.home.z};
    }
    const float dt = 1.0f / 30.0f;
    for (auto _ : state) {
        for (Body& b : bodies) {
            const engine::Vector3 d = b.goal - b.position;
            const float bearing = engine::mathf::heading(d);
            const float cap = 100 * dt;
            const float turn = std::fmax(-cap, std::fmin(cap, engine::mathf::deltaAngle(b.yaw, bearing)));
            b.yaw += turn;
            const float r = b.yaw * 3.14159265f / 180.0f;
            b.position += engine::Vector3{std::sin(r), 0, std::cos(r)} * (2 * dt);
            if (d.magnitude() < 1) std::swap(b.goal, b.home);
        }
        benchmark::DoNotOptimize(bodies.data());
    }
    state.SetItemsProcessed(state.iterations() * kCreatures);
}

} // namespace

BENCHMARK(CreatureLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CreatureLoopBare)->Unit(benchmark::kMicrosecond);
