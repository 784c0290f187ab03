#pragma once
// Action graphs for the node tests: JSON builders, test node kinds and a trace of what ran.
#include "reflect/Describer.h"
#include "support/World.h"

#include "actions/ActionEvent.h"
#include "log/Log.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qmr::test {

using Json = nlohmann::json;

inline Json ref(const std::string& id) { return {{"ref", id}}; }
/// `id` is both the object id and its name.
inline Json nodeObject(const std::string& id, const std::string& type, Json fields = Json::object()) {
    return {{"id", id}, {"name", id}, {"components", {{{"type", type}, {"fields", std::move(fields)}}}}};
}
/// A plain junction; running it logs "액션 발동 : <id>".
inline Json junction(const std::string& id, Json fields = Json::object()) {
    fields["debugText"] = id;
    return nodeObject(id, "Action_Base", std::move(fields));
}
/// Successor references; "" is an empty slot.
inline Json next(const std::vector<std::string>& ids) {
    Json a = Json::array();
    for (const std::string& id : ids) a.push_back(id.empty() ? Json(nullptr) : ref(id));
    return a;
}
inline std::string graph(std::vector<Json> objects) { return Json{{"scene", "Graph"}, {"objects", objects}}.dump(); }

/// What ran, in order: junction ids and toggle behaviours ("toggle A" / "toggle B").
inline std::vector<std::string> trace(const World& world) {
    std::vector<std::string> out;
    const std::string junctionPrefix = "액션 발동 : ";
    for (const std::string& t : world.logTexts()) {
        if (t.rfind(junctionPrefix, 0) == 0) out.push_back(t.substr(junctionPrefix.size()));
        else if (t.rfind("toggle ", 0) == 0) out.push_back(t);
    }
    return out;
}

/// A toggle kind: behaviour A while isUseCheck is false, B while true; ends with useChange.
class TestToggle : public ActionEvent {
public:
    int resetWalks = 0;  // resets that found it run
    using ActionEvent::action;
    void action() override {
        engine::log::info("toggle {}", isUseCheck ? "B" : "A");
        useChange();
    }
    void reset() override {
        if (!isReset) ++resetWalks;
        ActionEvent::reset();
    }
    static void describe(engine::Describer<TestToggle>& d) { d.base<ActionEvent>(); }
};

/// A plain chaining node that counts the resets reaching it.
class TestCounter : public ActionEvent {
public:
    int resetCalls = 0;
    int resetWalks = 0;
    void reset() override {
        ++resetCalls;
        if (!isReset) ++resetWalks;
        ActionEvent::reset();
    }
    static void describe(engine::Describer<TestCounter>& d) { d.base<ActionEvent>(); }
};

/// Resets `target`, then chains.
class TestResetter : public ActionEvent {
public:
    engine::Ref<ActionEvent> target;
    using ActionEvent::action;
    void action() override {
        if (target) target->reset();
        actionBase();
    }
    static void describe(engine::Describer<TestResetter>& d) {
        d.base<ActionEvent>();
        d.field("target", &TestResetter::target);
    }
};

/// Replaces `target`'s successors by `replacement`, logs "액션 발동 : <name>", then chains.
class TestRewirer : public ActionEvent {
public:
    engine::Ref<ActionEvent> target;
    std::vector<engine::Ref<ActionEvent>> replacement;
    using ActionEvent::action;
    void action() override {
        engine::log::info("액션 발동 : {}", name());
        if (target) target->changeNextAction(replacement);
        actionBase();
    }
    static void describe(engine::Describer<TestRewirer>& d) {
        d.base<ActionEvent>();
        d.field("target", &TestRewirer::target);
        d.field("replacement", &TestRewirer::replacement);
    }
};

/// Chains after `delay` scaled seconds through waitAction.
class TestWaiter : public ActionEvent {
public:
    float delay = 0.5f;
    using ActionEvent::action;
    void action() override { startRoutine(waitAction(delay)); }
    static void describe(engine::Describer<TestWaiter>& d) {
        d.base<ActionEvent>();
        d.field("delay", &TestWaiter::delay);
    }
};

/// A kind with a creation step of its own, which replaces the node's.
class TestOwnCreation : public ActionEvent {
public:
    bool created = false;
    void awake() override { created = true; }
    static void describe(engine::Describer<TestOwnCreation>& d) {
        d.base<ActionEvent>();
        d.field("created", &TestOwnCreation::created);
    }
};

} // namespace qmr::test
