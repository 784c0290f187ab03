#pragma once
// Stage scenes for the player tests: a 20 x 20 m floor whose top is at y = 0, an optional box
// obstacle across the middle (x from -3 to 3 at z = 0), the stage frame with its input hub, the
// persistent hub with a death restart node, and players built from a list of parts.
#include "support/World.h"

#include "actions/ActionGameFlow.h"
#include "core/Transform.h"
#include "frame/GameManager.h"
#include "nav/NavMeshAgent.h"
#include "player/MovePoint.h"
#include "player/NavAgent.h"
#include "player/PlayerCtrl.h"
#include "player/ThirdPersonCharacter.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qmr::test {

using Json = nlohmann::json;

inline Json ref(const std::string& id) { return {{"ref", id}}; }
inline Json component(const std::string& type, Json fields = Json::object()) {
    return {{"type", type}, {"fields", std::move(fields)}};
}
inline Json object(const std::string& id, std::vector<Json> components, const std::string& tag = "",
                   engine::Vector3 at = engine::Vector3::zero()) {
    Json o = {{"id", id}, {"name", id}, {"components", components}, {"transform", {{"position", {at.x, at.y, at.z}}}}};
    if (!tag.empty()) o["tag"] = tag;
    return o;
}

/// Walkable floor with a collider, top at y = 0.
inline Json floorObject() {
    Json o = object("floor", {component("NavMeshSource", {{"size", {20, 0.2, 20}}}),
                              component("BoxCollider", {{"size", {20, 0.2, 20}}})},
                    "", {0, -0.1f, 0});
    return o;
}

/// A solid box across the middle: x from -3 to 3, z from -0.5 to 0.5, 2 m high.
inline Json obstacleObject() {
    return object("obstacle", {component("NavMeshSource", {{"size", {6, 2, 1}}, {"walkable", false}}),
                               component("BoxCollider", {{"size", {6, 2, 1}}})},
                  "", {0, 1, 0});
}

/// What a test player carries besides PlayerCtrl.
struct Parts {
    bool capsule = true;
    bool rigidbody = true;
    bool agent = true;
    bool animator = true;
    bool body = true;  // ThirdPersonCharacter
    bool disperse = true;
    Json agentFields = Json::object();
    Json ctrlFields = Json::object();
    std::string controller = "Animators/PlayerLocomotion";
};

inline Json playerObject(const std::string& id, engine::Vector3 at, const Parts& p = {}, const std::string& tag = "PLAYER") {
    std::vector<Json> c;
    if (p.capsule) c.push_back(component("CapsuleCollider", {{"radius", 0.3}, {"height", 1.6}, {"center", {0, 0.8, 0}}}));
    if (p.rigidbody) c.push_back(component("Rigidbody"));
    if (p.agent) {
        Json fields = {{"radius", 0.3}, {"stoppingDistance", 0.3}, {"speed", 2}};
        fields.update(p.agentFields);
        c.push_back(component("NavMeshAgent", fields));
        c.push_back(component("NavAgent"));
    }
    if (p.animator) c.push_back(component("Animator", {{"runtimeAnimatorController", {{"asset", p.controller}}}}));
    if (p.body) c.push_back(component("ThirdPersonCharacter"));
    c.push_back(component("PlayerCtrl", p.ctrlFields));
    if (p.disperse) {
        Json d = component("dispersePixels");
        d["enabled"] = false;
        c.push_back(d);
    }
    return object(id, c, tag, at);
}

/// The stage frame (with its music emitter) and the input hub.
inline std::vector<Json> stageFrame() {
    return {object("gm", {component("GameManager", {{"bgmEmitter", ref("music")}})}),
            object("music", {component("StudioEventEmitter", {{"Params",
                                                               {{{"Name", "scenechange"}, {"Value", 0}},
                                                                {{"Name", "dead"}, {"Value", 0}}}}})}),
            object("hub", {component("MovePoint")})};
}

/// The persistent hub whose death restart runs the node "restart".
inline std::vector<Json> deathRestart() {
    return {object("ui", {component("UISceneManager", {{"deathFadeAction", ref("restart")}})}),
            object("restart", {component("Action_Base", {{"debugText", "restart"}})})};
}

/// Writes a content folder whose only asset is an animator controller "assets/<file>.json" with
/// the given parameters (and `name` when not empty) and one state without motion.
inline void writeControllerContent(const std::filesystem::path& root, const std::string& file, const Json& parameters,
                                   const std::string& name = "") {
    std::filesystem::create_directories(root / "assets");
    std::ofstream(root / "project.json") << "{}";
    Json fields = {{"parameters", parameters}, {"states", {{{"name", "Idle"}}}}, {"defaultState", "Idle"}};
    if (!name.empty()) fields["name"] = name;
    std::ofstream(root / "assets" / (file + ".json")) << Json{{"type", "AnimatorController"}, {"fields", fields}}.dump();
}

inline std::string scene(std::vector<Json> objects) { return Json{{"scene", "Stage"}, {"objects", objects}}.dump(); }

inline float flatDistance(engine::Vector3 a, engine::Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

/// A world with a stage loaded from objects, and reads of its player. One at a time.
class PlayerStage {
public:
    PlayerStage() {
        GameManager::sectionTag.clear();
        ActionChangeTimeScale::GameOverCheck.clear();
    }
    ~PlayerStage() { ActionChangeTimeScale::GameOverCheck.clear(); }

    /// Installs the bundled content (the animator controllers), loads the objects (with the stage
    /// frame unless told not to) and runs the first frame.
    void load(std::vector<Json> objects, bool withFrame = true) {
        ASSERT_TRUE(world.installContent(QMR_SOURCE_DIR "/content"));
        if (withFrame)
            for (Json& o : stageFrame()) objects.push_back(std::move(o));
        world.load(scene(std::move(objects)));
        world.step();
    }
    PlayerCtrl& player(const char* id = "player") { return world.get<PlayerCtrl>(id); }
    engine::NavMeshAgent& nav(const char* id = "player") { return world.get<engine::NavMeshAgent>(id); }
    engine::Vector3 position(const char* id = "player") { return world.object(id).transform().position(); }
    bool logged(const std::string& text) const {
        for (const std::string& t : world.logTexts())
            if (t == text) return true;
        return false;
    }
    int count(const std::string& text) const {
        int n = 0;
        for (const std::string& t : world.logTexts()) n += t == text;
        return n;
    }
    bool loggedPart(const std::string& part) const {
        for (const std::string& t : world.logTexts())
            if (t.find(part) != std::string::npos) return true;
        return false;
    }

    World world;
};

class PlayerTest : public ::testing::Test, public PlayerStage {};

} // namespace qmr::test
