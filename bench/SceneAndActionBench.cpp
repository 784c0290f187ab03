// Loading and unloading a scene file of N objects, and running an `all` chain of N action nodes, each against a
// bare loop doing the same work without the engine.
#include "actions/ActionEvent.h"
#include "core/Engine.h"
#include "log/Log.h"
#include "scene_io/SceneFile.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

std::string sceneOf(int n) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < n; ++i) {
        objects.push_back({{"id", "o" + std::to_string(i)},
                           {"transform", {{"position", {i, 0, 0}}}},
                           {"components", {{{"type", "Action_Base"}, {"fields", {{"debugText", "node"}}}}}}});
    }
    return nlohmann::json{{"scene", "Bench"}, {"objects", objects}}.dump();
}

void LoadSceneOfObjects(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    const std::string text = sceneOf(static_cast<int>(state.range(0)));
    engine::Engine engine;
    for (auto _ : state) {
        std::vector<std::string> errors;
        engine::Scene* scene = engine::loadSceneFromString(engine, text, "bench.json", errors);
        benchmark::DoNotOptimize(scene);
        state.PauseTiming();
        if (scene) engine.scenes().unloadSceneNow(*scene);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Unloading what the load made: one destroy per root, in order.
void UnloadSceneOfObjects(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    const std::string text = sceneOf(static_cast<int>(state.range(0)));
    engine::Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> errors;
        engine::Scene* scene = engine::loadSceneFromString(engine, text, "bench.json", errors);
        state.ResumeTiming();
        if (scene) engine.scenes().unloadSceneNow(*scene);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: parsing the same text and making the same number of plain records.
void ParseAndBuildFloor(benchmark::State& state) {
    const std::string text = sceneOf(static_cast<int>(state.range(0)));
    struct Plain {
        std::string id;
        float x = 0;
        std::string debugText;
    };
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        std::vector<Plain> out;
        out.reserve(doc["objects"].size());
        for (const auto& o : doc["objects"])
            out.push_back({o["id"].get<std::string>(), o["transform"]["position"][0].get<float>(),
                           o["components"][0]["fields"]["debugText"].get<std::string>()});
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A node that counts its runs and chains on; the work is the chaining itself.
class CountingNode : public qmr::ActionEvent {
public:
    int64_t runs = 0;
    void action() override {
        ++runs;
        actionBase();
    }
};

// A hub node with style `all` over N counting nodes that have no successors.
void AllChainOfNodes(benchmark::State& state) {
    engine::log::setConsoleEnabled(false);
    engine::Engine engine;
    engine::Scene& scene = engine.scenes().createScene("bench");
    auto& hub = scene.createObject("hub").addComponent<CountingNode>();
    hub.nextStyle = qmr::NextActionStyle::all;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) hub.nextAction.push_back(&scene.createObject("leaf").addComponent<CountingNode>());
    for (auto _ : state) hub.action();
    state.SetItemsProcessed(state.iterations() * n);
}

// The floor: the same N counters bumped through a plain loop.
void CounterLoopFloor(benchmark::State& state) {
    std::vector<int64_t> runs(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        for (int64_t& r : runs) ++r;
        benchmark::DoNotOptimize(runs.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(LoadSceneOfObjects)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(UnloadSceneOfObjects)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseAndBuildFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(AllChainOfNodes)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CounterLoopFloor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
