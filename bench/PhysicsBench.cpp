// One physics step over 1k rigid bodies resting on a floor (each body touching it, so every step
// has 1k contacts): our layer (sync, step, write-back, contact diff) against Bullet stepped
// directly with the same shapes and settings.
//
// 10k ray casts (nearest hit within 1000 m) down onto a 10 x 10 grid of unit boxes: our layer's
// raycast against a plain loop of ray/box slab tests over the same boxes, the floor any cast
// has to beat.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "physics/Collider.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr float step = 0.02f;
constexpr int settleSteps = 100;

// Body i stands on a grid 1.5 m apart, a little above the floor's top at y = 0.
engine::Vector3 gridPlace(int64_t i, int64_t n) {
    int64_t side = 1;
    while (side * side < n) ++side;
    return {1.5f * static_cast<float>(i % side), 0.6f, 1.5f * static_cast<float>(i / side)};
}

void PhysicsStepOurLayer(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto n = state.range(0);
    engine::GameObject& floor = scene.createObject("floor");
    floor.transform().setPosition({50, -0.5f, 50});
    floor.addComponent<engine::BoxCollider>().size = {200, 1, 200};
    for (int64_t i = 0; i < n; ++i) {
        engine::GameObject& body = scene.createObject("body");
        body.transform().setPosition(gridPlace(i, n));
        if (i % 2) body.addComponent<engine::SphereCollider>();
        else body.addComponent<engine::BoxCollider>();
        body.addComponent<engine::Rigidbody>();
    }
    engine::PhysicsWorld& world = engine.service<engine::PhysicsWorld>();
    for (int i = 0; i < settleSteps; ++i) world.physicsStep();
    for (auto _ : state) world.physicsStep();
    state.SetItemsProcessed(state.iterations() * n);
}

void PhysicsStepBulletDirect(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
    const auto n = state.range(0);

    btBoxShape floorShape({100, 0.5f, 100});
    btCollisionObject floor;
    floor.setCollisionShape(&floorShape);
    floor.setWorldTransform(btTransform(btQuaternion::getIdentity(), {50, -0.5f, 50}));
    world.addCollisionObject(&floor);

    btBoxShape box({0.5f, 0.5f, 0.5f});
    btSphereShape ball(0.5f);
    std::vector<std::unique_ptr<btCompoundShape>> compounds;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (int64_t i = 0; i < n; ++i) {
        // Each body is a compound of one child, as in our layer.
        auto compound = std::make_unique<btCompoundShape>(false, 1);
        compound->addChildShape(btTransform::getIdentity(), i % 2 ? static_cast<btCollisionShape*>(&ball) : &box);
        btVector3 inertia;
        compound->calculateLocalInertia(1, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, compound.get(), inertia));
        const engine::Vector3 p = gridPlace(i, n);
        body->setWorldTransform(btTransform(btQuaternion::getIdentity(), {p.x, p.y, p.z}));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        compounds.push_back(std::move(compound));
        bodies.push_back(std::move(body));
    }
    for (int i = 0; i < settleSteps; ++i) world.stepSimulation(step, 0, step);
    for (auto _ : state) {
        world.stepSimulation(step, 0, step);
        benchmark::DoNotOptimize(bodies.front()->getWorldTransform());
    }
    state.SetItemsProcessed(state.iterations() * n);
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&floor);
}

constexpr int gridSide = 10;
constexpr int raysPerRun = 10000;

engine::Vector3 boxCentre(int i) { return {2.0f * static_cast<float>(i % gridSide), 0, 2.0f * static_cast<float>(i / gridSide)}; }

// Ray k starts 10 m above a point that sweeps the grid; half the rays miss between the boxes.
engine::Ray downRay(int k) {
    const float x = 0.5f * static_cast<float>(k % (4 * gridSide)) - 0.5f;
    const float z = 0.5f * static_cast<float>((k / (4 * gridSide)) % (4 * gridSide)) - 0.5f;
    return engine::Ray({x, 10, z}, {0, -1, 0});
}

void RaycastOurLayer(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    for (int i = 0; i < gridSide * gridSide; ++i) {
        engine::GameObject& box = scene.createObject("box");
        box.transform().setPosition(boxCentre(i));
        box.addComponent<engine::BoxCollider>();
    }
    engine::PhysicsWorld& world = engine.service<engine::PhysicsWorld>();
    world.physicsStep();
    for (auto _ : state) {
        int hits = 0;
        for (int k = 0; k < raysPerRun; ++k) hits += world.raycast(downRay(k), 1000).has_value();
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * raysPerRun);
}

// The nearest of the boxes by slab test: entry distance along the ray, or infinity.
float slabDistance(const engine::Ray& ray, engine::Vector3 centre, float maxDistance) {
    const engine::Vector3 o = ray.origin, d = ray.direction();
    const float lo[3] = {centre.x - 0.5f - o.x, centre.y - 0.5f - o.y, centre.z - 0.5f - o.z};
    const float hi[3] = {centre.x + 0.5f - o.x, centre.y + 0.5f - o.y, centre.z + 0.5f - o.z};
    const float dir[3] = {d.x, d.y, d.z};
    float enter = 0, leave = maxDistance;
    for (int a = 0; a < 3; ++a) {
        if (dir[a] == 0) {
            if (lo[a] > 0 || hi[a] < 0) return std::numeric_limits<float>::infinity();
            continue;
        }
        float t0 = lo[a] / dir[a], t1 = hi[a] / dir[a];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return std::numeric_limits<float>::infinity();
    }
    return enter;
}

void RaycastBareLoop(benchmark::State& state) {
    std::vector<engine::Vector3> boxes;
    for (int i = 0; i < gridSide * gridSide; ++i) boxes.push_back(boxCentre(i));
    for (auto _ : state) {
        int hits = 0;
        for (int k = 0; k < raysPerRun; ++k) {
            const engine::Ray ray = downRay(k);
            float nearest = std::numeric_limits<float>::infinity();
            for (const engine::Vector3& b : boxes) nearest = std::min(nearest, slabDistance(ray, b, 1000));
            hits += std::isfinite(nearest);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * raysPerRun);
}

} // namespace

BENCHMARK(RaycastOurLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(RaycastBareLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(PhysicsStepOurLayer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhysicsStepBulletDirect)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
