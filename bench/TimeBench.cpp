// Routine starts in a frame among many sleeping routines, and delayed calls due in a frame among
// many pending ones, each against a bare loop doing the same work without the engine. The cost
// of a frame should follow the starts and the due calls: sleepers and pending calls add nothing.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "reflect/Describer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int startsPerFrame = 1000;
constexpr int duePerFrame = 1000;

class Sleeper : public engine::Behaviour {
public:
    int woke = 0;
    engine::Routine sleepLong() {
        co_await engine::seconds(1e6f);
        ++woke;
    }
    engine::Routine napOneFrame() {
        co_await engine::nextFrame();
        ++woke;
    }
};

// An engine with `sleepers` routines asleep for good, stepped once.
struct SleepingScene {
    engine::Engine engine;
    Sleeper& sleeper;
    explicit SleepingScene(int64_t sleepers)
        : sleeper(engine.scenes().createScene("bench").createObject("sleepers").addComponent<Sleeper>()) {
        engine::log::setConsoleEnabled(false);
        for (int64_t i = 0; i < sleepers; ++i) sleeper.startRoutine(sleeper.sleepLong());
        engine.step();
    }
};

// Each iteration starts 1000 routines that wait one frame, then steps the frame.
void RoutineStartsAmongSleepers(benchmark::State& state) {
    SleepingScene w(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < startsPerFrame; ++i) w.sleeper.startRoutine(w.sleeper.napOneFrame());
        w.engine.step();
    }
    benchmark::DoNotOptimize(w.sleeper.woke);
    state.SetItemsProcessed(state.iterations() * startsPerFrame);
}

// The same frames without the starts: what the sleepers alone cost.
void RoutineFrameAmongSleepers(benchmark::State& state) {
    SleepingScene w(state.range(0));
    for (auto _ : state) w.engine.step();
}

// By hand: 1000 callbacks made and run a frame later.
void BareRoutineFrameFloor(benchmark::State& state) {
    std::vector<std::function<void()>> started;
    int woke = 0;
    for (auto _ : state) {
        for (int i = 0; i < startsPerFrame; ++i) started.emplace_back([&woke] { ++woke; });
        for (auto& f : started) f();
        started.clear();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(woke);
    state.SetItemsProcessed(state.iterations() * startsPerFrame);
}

class Ticker : public engine::Behaviour {
public:
    int ticks = 0;
    void tick() { ++ticks; }
    static void describe(engine::Describer<Ticker>& d) { d.method("tick", &Ticker::tick); }
};

// range(0) calls due every frame, range(1) more pending far in the future.
void DelayedCallsDueInAFrame(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    std::vector<Ticker*> tickers;
    for (int64_t i = 0; i < state.range(0); ++i) {
        tickers.push_back(&scene.createObject("ticker").addComponent<Ticker>());
        tickers.back()->invokeRepeating("tick", 0, 1.0f / 30);
    }
    Ticker& later = scene.createObject("later").addComponent<Ticker>();
    for (int64_t i = 0; i < state.range(1); ++i) later.invoke("tick", 1e6f + static_cast<float>(i));
    engine.step();
    for (auto _ : state) engine.step();
    benchmark::DoNotOptimize(tickers.front()->ticks);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// By hand: the due calls in due order, each called through a member pointer.
void BareDueCallsFloor(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<Ticker> tickers(n);
    std::vector<std::pair<double, size_t>> due(n);
    void (Ticker::*call)() = &Ticker::tick;
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) due[i] = {static_cast<double>(n - i), i};
        std::sort(due.begin(), due.end());
        for (const auto& [when, i] : due) (tickers[i].*call)();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

} // namespace

BENCHMARK(RoutineStartsAmongSleepers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RoutineFrameAmongSleepers)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BareRoutineFrameFloor)->Unit(benchmark::kMicrosecond);
BENCHMARK(DelayedCallsDueInAFrame)
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Args({16000, 0})
    ->Args({duePerFrame, 10000})
    ->Args({duePerFrame, 100000})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BareDueCallsFloor)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMicrosecond);
