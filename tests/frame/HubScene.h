#pragma once
// A small game for the hub tests: a content folder with the first scene (the hub and its
// subtree), the loader scene, the menu scene and two stages, written fresh for each test, and
// probes that record what the hub's start-up and its scene changes did.
#include "StageScene.h"

#include "frame/I_Init.h"
#include "frame/UISceneManager.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace qmr::test {

/// Records each init call as its object's name, in call order, for the whole test binary.
class HubInitProbe : public engine::Behaviour, public I_Init {
public:
    static std::vector<std::string> calls;
    void init() override { calls.push_back(name()); }
    static void describe(engine::Describer<HubInitProbe>&) {}
};

/// Logs "<object> wakes in frame <n>" on creation, so a test reads when a scene's objects woke.
class WakeProbe : public engine::Behaviour {
public:
    void awake() override;
    static void describe(engine::Describer<WakeProbe>&) {}
};

/// The panel objects of the hub, children of its object; each starts as `active` says.
struct Panel {
    const char* field;
    bool active;
};

class HubTest : public StageTest {
public:
    HubTest();
    ~HubTest() override;

    /// The hub object's JSON: the hub with `fields` over the defaults (the GameData asset and
    /// every panel of `panels`), an HubInitProbe, and its children: the panels, the game-services
    /// glue and a deeper, inactive branch with probes.
    static Json hub(Json fields = Json::object(), bool withGlue = true);
    /// A stage with its manager, input hub, music emitter and a WakeProbe named "<name> probe".
    static std::string stage(const std::string& name, std::vector<Json> extra = {});
    /// A plain scene with a WakeProbe named "<name> probe".
    static std::string plain(const std::string& name);

    /// Scenes by name, in build order; tests replace any before start().
    std::vector<std::pair<std::string, std::string>> scenes;
    /// GameData's asset fields; tests change them before start().
    Json gameData;

    /// Writes the content folder, installs it and loads the first scene.
    void start();
    UISceneManager& theHub() { return *UISceneManager::instens; }
    World& theWorld() { return world; }
    /// The scenes loaded now, by name, in load order (the persistent one left out).
    std::vector<std::string> loadedScenes();
    /// Frames until `text` is logged (at most `limit`); the number stepped, or -1.
    int stepUntilLogged(const std::string& text, int limit = 30);

    TempFolder content;
};

} // namespace qmr::test
