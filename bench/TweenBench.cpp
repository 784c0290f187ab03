// One frame of 10k running tweens (float setters, then transform moves), and killing tweens object
// by object, each against a bare loop doing the same work.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "tween/TweenSystem.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

// Shared by the engine's tweens and the bare loops, so both sides evaluate the same curve.
constexpr engine::Ease benchEase = engine::Ease::InOutCubic;

// Spreads durations from 0.5 s to 1.499 s so that the loops don't all turn at the same moment. The
// pattern repeats every 1000 tweens: 250 gives 0.75 s, and 1000 gives 0.5 s again.
float durationOf(int64_t i) { return 0.5f + 0.001f * static_cast<float>(i % 1000); }

void TweenFrameOverFloatTweens(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::TweenSystem& tweens = engine.service<engine::TweenSystem>();
    const auto n = state.range(0);
    // Sized once, before the setters capture it by reference. Each setter writes only its own
    // index, so the vector must not shrink while the tweens run.
    std::vector<float> values(static_cast<size_t>(n));
    for (int64_t i = 0; i < n; ++i)
        tweens.tweenFloat(0, 1, durationOf(i), [&values, i](float v) { values[static_cast<size_t>(i)] = v; })
            .setEase(benchEase)
            .setLoops(-1, engine::LoopType::yoyo);
    // One step outside the timed loop keeps the work of the first frame after the setup out of the
    // measurement.
    engine.step();
    for (auto _ : state) {
        engine.step();
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void TweenFrameOverTransformMoves(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::TweenSystem& tweens = engine.service<engine::TweenSystem>();
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto n = state.range(0);
    // Each tween gets an object of its own, so no two of them write to the same transform.
    for (int64_t i = 0; i < n; ++i)
        tweens.move(scene.createObject("box").transform(), {1, 2, 3}, durationOf(i))
            .setEase(benchEase)
            .setLoops(-1, engine::LoopType::yoyo);
    engine.step();
    for (auto _ : state) engine.step();
    state.SetItemsProcessed(state.iterations() * n);
}

/// The same work by hand: a clock per value, yoyo loops, the ease, the blend.
struct BareTween {
    // Total time run, not time within the current loop. It is never wrapped, and the double keeps
    // small steps accurate as it grows.
    double position = 0;
    float duration = 1;
    engine::Vector3 from;
    engine::Vector3 to{1, 2, 3};
};

// Finds the loop number and the fraction within it from the total time, and mirrors the fraction
// on odd loops. With a duration of 0.5, position 0.7 is loop 1 at fraction 0.4, mirrored to 0.6,
// while position 1.2 is loop 2 and stays at 0.4. The duration must not be zero, and time must only
// move forward, since a negative odd loop gives a remainder of -1 and would not be mirrored.
template <class Write> void stepBare(std::vector<BareTween>& tweens, float dt, Write&& write) {
    for (size_t i = 0; i < tweens.size(); ++i) {
        BareTween& t = tweens[i];
        t.position += dt;
        const double loops = std::floor(t.position / t.duration);
        double u = (t.position - loops * t.duration) / t.duration;
        if (static_cast<long long>(loops) % 2 == 1) u = 1 - u;
        write(i, t, engine::easeValue(benchEase, static_cast<float>(u)));
    }
}

void BareFloatTweenFloor(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<BareTween> tweens(n);
    std::vector<float> values(n);
    for (size_t i = 0; i < n; ++i) tweens[i].duration = durationOf(static_cast<int64_t>(i));
    const float dt = 1.0f / 30;
    for (auto _ : state) {
        // Written as a full blend between 0 and 1, the same end values the engine's float tweens
        // are given.
        stepBare(tweens, dt, [&](size_t i, const BareTween&, float e) { values[i] = 0 * (1 - e) + 1 * e; });
        benchmark::DoNotOptimize(values.data());
        // Makes the compiler treat the stored values as read, so it can't drop the writes of one
        // frame because the next overwrites them.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BareMoveFloor(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<BareTween> tweens(n);
    std::vector<engine::Vector3> positions(n);
    for (size_t i = 0; i < n; ++i) tweens[i].duration = durationOf(static_cast<int64_t>(i));
    const float dt = 1.0f / 30;
    for (auto _ : state) {
        // The blend covers three components and lands in a plain array, so no transform or
        // hierarchy work is counted here.
        stepBare(tweens, dt, [&](size_t i, const BareTween& t, float e) {
            positions[i] = {t.from.x * (1 - e) + t.to.x * e, t.from.y * (1 - e) + t.to.y * e,
                            t.from.z * (1 - e) + t.to.z * e};
        });
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

// Killing the tweens of N objects one object at a time (as objects leave a scene), against a bare
// table doing the same bookkeeping. Per object the cost should not grow with N.
void TweenKillObjectByObject(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::TweenSystem& tweens = engine.service<engine::TweenSystem>();
    engine::Scene& scene = engine.scenes().createScene("bench");
    const auto n = state.range(0);
    std::vector<engine::Transform*> boxes;
    for (int64_t i = 0; i < n; ++i) boxes.push_back(&scene.createObject("box").transform());
    for (auto _ : state) {
        state.PauseTiming();
        // The timed loop kills every tween, so each iteration needs a new set, made while the
        // clock is paused. The engine is never stepped, so no tween advances or finishes before it
        // is killed. Both registered sizes are multiples of 1000, which makes every duration 0.5
        // s.
        for (engine::Transform* box : boxes) tweens.move(*box, {1, 2, 3}, durationOf(static_cast<int64_t>(boxes.size())));
        state.ResumeTiming();
        for (engine::Transform* box : boxes) benchmark::DoNotOptimize(tweens.killTweensOf(*box));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

/// The same bookkeeping by hand: a table from object to its tweens, and a free list.
void BareKillFloor(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::unordered_map<uint64_t, std::vector<uint32_t>> byObject;
    std::vector<BareTween> records(n);
    std::vector<uint32_t> freeSlots;
    for (auto _ : state) {
        state.PauseTiming();
        // Refills the table that the timed part empties, so the lookups below always find their
        // entry.
        for (size_t i = 0; i < n; ++i) byObject[i].push_back(static_cast<uint32_t>(i));
        state.ResumeTiming();
        for (size_t i = 0; i < n; ++i) {
            const auto it = byObject.find(i);
            for (uint32_t slot : it->second) {
                records[slot] = BareTween{};
                freeSlots.push_back(slot);
            }
            // Comes after the slot loop because erasing destroys the vector being walked. Freeing
            // that vector and its table node is part of the timed work.
            byObject.erase(it);
        }
        benchmark::DoNotOptimize(freeSlots.data());
        // Keeps the capacity, so the list needs to grow only during the first iteration.
        freeSlots.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

} // namespace

BENCHMARK(TweenFrameOverFloatTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareFloatTweenFloor)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(TweenFrameOverTransformMoves)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareMoveFloor)->Arg(10000)->Unit(benchmark::kMicrosecond);
// Two sizes show how the cost scales: if the cost per object is constant, 10000 objects take about
// ten times as long as 1000.
BENCHMARK(TweenKillObjectByObject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareKillFloor)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
