#pragma once
// Stage scenes for the frame tests: JSON builders, a fixture that starts every test from clean
// class-wide state, and small probe components.
#include "reflect/Describer.h"
#include "support/World.h"

#include "frame/GameManager.h"
#include "frame/GameObjectParent.h"
#include "frame/StudioEventEmitter.h"
#include "player/BackGroundMoveInterface.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace qmr::test {

using Json = nlohmann::json;

inline Json ref(const std::string& id) { return {{"ref", id}}; }
inline Json component(const std::string& type, Json fields = Json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}
inline Json object(const std::string& id, std::vector<Json> components, const std::string& tag = "") {
    Json o = {{"id", id}, {"name", id}, {"components", components}};
    if (!tag.empty()) o["tag"] = tag;
    return o;
}
inline std::string scene(std::vector<Json> objects, const std::string& name = "Stage") {
    return Json{{"scene", name}, {"objects", objects}}.dump();
}
/// A plain junction node; running it logs "액션 발동 : <text>".
inline Json node(const std::string& id, const std::string& text) {
    return object(id, {component("Action_Base", {{"debugText", text}})});
}
/// The music emitter with both parameters the stage frame drives.
inline Json music(float sceneChange = 1, float dead = 1) {
    return object("music", {component("StudioEventEmitter", {{"Params",
                                                               {{{"Name", "scenechange"}, {"Value", sceneChange}},
                                                                {{"Name", "dead"}, {"Value", dead}}}}})});
}

/// Every test starts with no checkpoint and no playing emitters, whatever an earlier test left.
class StageTest : public ::testing::Test {
protected:
    StageTest() {
        GameManager::sectionTag.clear();
        RuntimeManager::FSoundList.clear();
    }
    ~StageTest() override {
        GameManager::sectionTag.clear();
        RuntimeManager::FSoundList.clear();
    }
    GameManager& manager() { return *GameManager::instens; }
    /// Texts of the junction nodes that ran, in order.
    std::vector<std::string> ran() const {
        std::vector<std::string> out;
        const std::string prefix = "액션 발동 : ";
        for (const std::string& t : world.logTexts())
            if (t.rfind(prefix, 0) == 0) out.push_back(t.substr(prefix.size()));
        return out;
    }
    float timeScale() { return world.engine.time().timeScale(); }

    World world;
};

/// Records its stop and start calls.
class TimeProbe : public GameObjectParent {
public:
    int stops = 0;
    int starts = 0;
    void timeStop() override {
        ++stops;
        GameObjectParent::timeStop();
    }
    void timeStart() override {
        ++starts;
        GameObjectParent::timeStart();
    }
    static void describe(engine::Describer<TimeProbe>& d) { d.base<GameObjectParent>(); }
};

/// A background layer that records the movements it is told.
class MoveProbe : public engine::Behaviour, public BackGroundMoveInterface {
public:
    std::vector<engine::Vector3> moves;
    void playerMoveCheck(engine::Vector3 moveRange) override { moves.push_back(moveRange); }
    static void describe(engine::Describer<MoveProbe>&) {}
};

} // namespace qmr::test
