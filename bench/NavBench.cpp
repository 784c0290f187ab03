// 1k agents walking their paths across a floor with walls, one frame per iteration: our agents
// through the engine frame against a DetourCrowd stepped directly over the same mesh.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "nav/NavMeshAgent.h"
#include "nav/NavMeshSource.h"
#include "nav/NavSystem.h"

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourCrowd.h>

#include <vector>

namespace {

// Both benchmarks size their setup from this number, including the crowd's capacity, so the items
// per second they report compare directly.
constexpr int kAgents = 1000;
constexpr int kColumns = 40;
// Every this many frames each agent is sent back to where it came from.
constexpr int kLegFrames = 300;

// Lays the agents out in 25 rows of 40, x from -39 to 39 and z from -40 to -4. Agent 41 is column
// 1 of row 1 and starts at (-37, 0, -38.5).
engine::Vector3 startOf(int i) {
    return {-39.0f + 2.0f * static_cast<float>(i % kColumns), 0, -40.0f + 1.5f * static_cast<float>(i / kColumns)};
}
// Mirrors the start through the origin. Starts have z of -4 or less, so goals have z of 4 or more
// and each agent has to get past the walls at z = 0.
engine::Vector3 goalOf(int i) {
    const engine::Vector3 s = startOf(i);
    return {-s.x, 0, -s.z};
}

// A 100 x 100 m floor and a row of walls across the middle with gaps between them.
void addSources(engine::Scene& scene) {
    engine::GameObject& floor = scene.createObject("floor");
    floor.transform().setPosition({0, -0.1f, 0});
    floor.addComponent<engine::NavMeshSource>().size = {100, 0.2f, 100};
    // Wall centres are 12 m apart and walls are 8 m wide, which leaves gaps of 4 m: the first wall
    // covers x from -46 to -38 and the second begins at -34.
    for (int w = 0; w < 8; ++w) {
        engine::GameObject& wall = scene.createObject("wall");
        wall.transform().setPosition({-42.0f + 12.0f * static_cast<float>(w), 1, 0});
        auto& s = wall.addComponent<engine::NavMeshSource>();
        s.size = {8, 2, 1};
        s.walkable = false;
    }
}

void NavAgentsWalking(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    addSources(scene);
    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        engine::GameObject& go = scene.createObject("agent");
        go.transform().setPosition(startOf(i));
        agents.push_back(&go.addComponent<engine::NavMeshAgent>());
    }
    for (int i = 0; i < kAgents; ++i) agents[static_cast<size_t>(i)]->setDestination(goalOf(i));
    int frame = 0;
    for (auto _ : state) {
        // The first leg runs towards the goals, so odd multiples go back: frame 300 gives 1 and
        // sends agents to their starts, frame 600 gives 2 and sends them to their goals.
        if (++frame % kLegFrames == 0)
            for (int i = 0; i < kAgents; ++i)
                agents[static_cast<size_t>(i)]->setDestination((frame / kLegFrames) % 2 ? startOf(i) : goalOf(i));
        engine.step();
    }
    state.SetItemsProcessed(state.iterations() * kAgents);
}

/// The floor: the same mesh and agents in a crowd stepped by hand, positions copied out each frame.
void DetourCrowdDirect(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    // Supplies only the mesh and is not stepped here. It has to outlive the crowd, which keeps a
    // pointer to the mesh data.
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    addSources(scene);
    const engine::NavMesh& mesh = engine::NavSystem::current().mesh();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(kAgents, 2.0f, mesh.detourMesh());
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = p.radius * 12;
    p.pathOptimizationRange = p.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS |
                    DT_CROWD_OPTIMIZE_TOPO;
    const engine::Vector3 extents{1, 2, 1};
    // Moves the point onto the mesh first, because Detour wants a polygon reference along with the
    // position.
    const auto send = [&](int i, engine::Vector3 to) {
        const auto goal = mesh.nearest(to, extents);
        const float pos[3] = {goal->position.x, goal->position.y, goal->position.z};
        crowd->requestMoveTarget(i, static_cast<dtPolyRef>(goal->poly), pos);
    };
    for (int i = 0; i < kAgents; ++i) {
        const auto at = mesh.nearest(startOf(i), extents);
        const float pos[3] = {at->position.x, at->position.y, at->position.z};
        // A new crowd hands out its slots in order, so agent i gets index i, which the later sends
        // and position reads rely on. The target request comes after this call because adding an
        // agent resets its target state.
        crowd->addAgent(pos, &p);
        send(i, goalOf(i));
    }
    std::vector<engine::Vector3> positions(kAgents);
    int frame = 0;
    for (auto _ : state) {
        if (++frame % kLegFrames == 0)
            for (int i = 0; i < kAgents; ++i) send(i, (frame / kLegFrames) % 2 ? startOf(i) : goalOf(i));
        // At 30 steps a second a leg lasts 10 s, at most 35 m at 3.5 m/s, so agents with long
        // routes turn round before they arrive.
        crowd->update(1.0f / 30.0f, nullptr);
        for (int i = 0; i < kAgents; ++i) {
            const float* np = crowd->getAgent(i)->npos;
            positions[static_cast<size_t>(i)] = {np[0], np[1], np[2]};
        }
        benchmark::DoNotOptimize(positions.data());
    }
    dtFreeCrowd(crowd);
    state.SetItemsProcessed(state.iterations() * kAgents);
}

} // namespace

BENCHMARK(NavAgentsWalking)->Unit(benchmark::kMillisecond);
BENCHMARK(DetourCrowdDirect)->Unit(benchmark::kMillisecond);
