#pragma once
// Probe components for the timing and check tests: a node that notes when it ran or was told to
// stop, a catch receiver, and helpers to place objects and step to a moment.
#include "ActionGraph.h"

#include "gimmicks/TrapCatch.h"
#include "reflect/Describer.h"

#include <string>
#include <vector>

namespace qmr::test {

/// Notes the unscaled time of every run and every stop request, then chains.
class TestStamp : public ActionEvent {
public:
    std::vector<double> runs;
    std::vector<double> stops;
    using ActionEvent::action;
    void action() override {
        runs.push_back(engine::Engine::current().time().unscaledTime());
        actionBase();
    }
    void actionStop() override { stops.push_back(engine::Engine::current().time().unscaledTime()); }
    static void describe(engine::Describer<TestStamp>& d) { d.base<ActionEvent>(); }
};

/// A catch receiver that logs "caught <object> <kind> <force object or none>".
class TestCatcher : public engine::Behaviour, public TrapCatch {
public:
    void trapCatchAction(GameOverType tag, engine::Transform* dirForceTran) override {
        engine::log::info("caught {} {} {}", name(), static_cast<int>(tag), dirForceTran ? dirForceTran->name() : "none");
    }
    static void describe(engine::Describer<TestCatcher>&) {}
};

/// An object at `position` (degrees for `rotation`), with the given components.
inline Json placed(const std::string& id, std::vector<float> position, std::vector<Json> components = {},
                   std::vector<float> rotation = {0, 0, 0}) {
    Json o = {{"id", id}, {"name", id}, {"transform", {{"position", position}, {"rotation", rotation}}}};
    o["components"] = Json::array();
    for (Json& c : components) o["components"].push_back(std::move(c));
    return o;
}
inline Json component(const std::string& type, Json fields = Json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}

/// Steps whole frames until the unscaled clock reaches `seconds`.
inline void stepTo(World& world, double seconds) {
    while (world.engine.time().unscaledTime() < seconds - 1e-6) world.step();
}

/// How many times the junction `id` ran, from the captured log.
inline int runsOf(const World& world, const std::string& id) { return world.log.count("액션 발동 : " + id); }

} // namespace qmr::test
