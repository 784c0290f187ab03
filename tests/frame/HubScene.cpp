/*
 * Builds a small game on disk and loads it for the hub tests. The constructor puts default scenes
 * and GameData fields into two members, a test may change them, and start() then writes both to
 * the content folder, installs it and loads "Start", so a change made after start() no longer
 * reaches the files. The static builders hub(), stage() and plain() only return JSON, so a test
 * can also use them to replace a default scene. Recorded init calls and the emitter switches are
 * static and are reset for each fixture.
 */
#include "HubScene.h"

#include "core/Engine.h"
#include "log/Log.h"
#include "core/SceneManager.h"
#include "frame/StudioEventEmitter.h"
#include "frame/UISceneManager.h"

#include <fstream>

namespace qmr::test {

std::vector<std::string> HubInitProbe::calls;
QMR_REGISTER(HubInitProbe);

void WakeProbe::awake() {
    engine::log::info("{} wakes in frame {}", name(), engine::Engine::current().time().frameCount());
}
QMR_REGISTER(WakeProbe);

namespace {

// Each name serves both as the hub's field and as the child object's id, so that hub() can build
// the reference and the object it points to from one row.
const Panel panels[] = {{"inGameMenu", true}, {"loading", false}, {"stageselect", false}, {"mainMenu", true},
                        {"dialogue", true},   {"stageStart", true}, {"gameOverUI", true}};

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

HubTest::HubTest() {
    // These statics outlive a fixture. Without the reset, calls and switches from an earlier test
    // would show up in the next one.
    HubInitProbe::calls.clear();
    StudioEventEmitter::isMusic = false;
    StudioEventEmitter::isEffect = false;
    // Tests replace the hub's scene as scenes[0], so "Start" has to stay first. start() also
    // copies this order into the project's scene list.
    scenes = {{"Start", scene({hub()}, "Start")},
              {"SceneLoderNew", plain("SceneLoderNew")},
              {"MidStage", plain("MidStage")},
              {"TEMPLE", stage("TEMPLE")},
              {"MUSEUM", stage("MUSEUM")}};
    gameData = {{"OneStageLockOff", "TEMPLE"},
                {"TwoStageLockOff", "NONE"},
                {"LanguageCode", "ENG"},
                {"stageName",
                 {{{"key", "TEMPLE"}, {"value", "TEMPLE"}},
                  {{"key", "MUSEUM"}, {"value", "MUSEUM"}},
                  {{"key", "MidStage"}, {"value", "MidStage"}}}}};
}

HubTest::~HubTest() {
    StudioEventEmitter::isMusic = false;
    StudioEventEmitter::isEffect = false;
}

Json HubTest::hub(Json fields, bool withGlue) {
    Json hubFields = {{"gameData", {{"asset", "GameData"}}}};
    std::vector<Json> children;
    for (const Panel& p : panels) {
        hubFields[p.field] = ref(p.field);
        Json panel = object(p.field, {});
        panel["active"] = p.active;
        children.push_back(panel);
    }
    // The caller's fields go in last and so replace a default of the same name. Passing
    // {"gameData", nullptr}, for example, overwrites the default asset reference with null.
    for (auto it = fields.begin(); it != fields.end(); ++it) hubFields[it.key()] = it.value();
    if (withGlue) children.push_back(object("glue", {component("GameServicesVantle"), component("HubInitProbe")}));
    // The branch is inactive, while the leaf below it is not switched off itself. Together they
    // show whether the start-up reaches objects under a closed parent.
    Json deep = object("closedBranch", {component("HubInitProbe")});
    deep["active"] = false;
    deep["children"] = {object("closedLeaf", {component("HubInitProbe")})};
    children.push_back(deep);
    Json h = object("hub", {component("UISceneManager", hubFields), component("HubInitProbe")});
    h["children"] = children;
    return h;
}

std::string HubTest::stage(const std::string& name, std::vector<Json> extra) {
    std::vector<Json> objects = {
        object("gm", {component("GameManager", {{"bgmEmitter", ref("music")}})}),
        object("movePoint", {component("MovePoint")}),
        music(0, 0),
        object(name + " probe", {component("WakeProbe")}),
    };
    for (Json& o : extra) objects.push_back(std::move(o));
    return scene(objects, name);
}

std::string HubTest::plain(const std::string& name) {
    return scene({object(name + " probe", {component("WakeProbe")})}, name);
}

void HubTest::start() {
    Json project = {{"scenes", Json::array()}, {"tags", {"PLAYER", "FOLLOWCAM"}}};
    for (const auto& [name, json] : scenes) {
        project["scenes"].push_back(name);
        writeFile(content.path / "scenes" / (name + ".json"), json);
    }
    writeFile(content.path / "project.json", project.dump(2));
    writeFile(content.path / "assets" / "GameData.json", Json{{"type", "GameData"}, {"fields", gameData}}.dump(2));
    // A failed ASSERT leaves start() but not the test that called it.
    ASSERT_TRUE(world.installContent(content.path));
    ASSERT_NE(world.engine.scenes().loadSceneNow("Start"), nullptr);
}

std::vector<std::string> HubTest::loadedScenes() {
    std::vector<std::string> names;
    for (engine::Scene* s : world.engine.scenes().loadedScenes()) names.push_back(s->name());
    return names;
}

int HubTest::stepUntilLogged(const std::string& text, int limit) {
    // The log is searched before a frame is stepped, so a text that is already there gives 0
    // without running a frame.
    for (int i = 0; i <= limit; ++i) {
        if (world.log.contains(text)) return i;
        world.step();
    }
    return -1;
}

} // namespace qmr::test
