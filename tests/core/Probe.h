#pragma once
// A behaviour that records its life-cycle calls into a shared journal.
#include "core/Engine.h"
#include "core/GameObject.h"
#include "log/Log.h"
#include "core/Scene.h"
#include "reflect/Describer.h"

#include <string>
#include <vector>

namespace coretest {

inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Probe : public engine::Behaviour {
public:
    std::string label = "probe";
    int calls = 0;
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void ping() { note("ping"); ++calls; }
    void pingWith(int v) { note("ping " + std::to_string(v)); }
    void note(const std::string& what) { journal().push_back(label + "." + what); }
    static void describe(engine::Describer<Probe>& d) {
        d.field("label", &Probe::label);
        d.method("ping", &Probe::ping);
        d.method("pingWith", &Probe::pingWith);
    }
};

/// Only start and update: nothing else must be called on it.
class Quiet : public engine::Behaviour {
public:
    int updates = 0;
    void update() override { ++updates; }
};

/// A fresh engine with console output off and an empty journal.
struct EngineTest {
    engine::Engine engine;
    engine::log::LogCapture log;
    engine::Scene& scene;
    EngineTest() : scene(engine.scenes().createScene("test")) {
        engine::log::setConsoleEnabled(false);
        journal().clear();
    }
    ~EngineTest() { engine::log::setConsoleEnabled(true); }
    Probe& probe(engine::GameObject& o, std::string label) {
        Probe& p = o.addComponent<Probe>();
        p.label = std::move(label);
        return p;
    }
};

} // namespace coretest
