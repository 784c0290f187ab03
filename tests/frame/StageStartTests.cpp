// The stage start on GameManager's first frame, and what the manager finds on creation.
#include "StageScene.h"

#include "frame/UISceneManager.h"
#include "player/FollowCam.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"

namespace qmr::test {
namespace {

// Checks what a GameManager does on creation and on its first frame. Each StageCase is turned by
// stageScene() into scene JSON whose junction nodes log a text when they run, so the log shows
// which checkpoint or section action was chosen. One step runs the stage start; the tests then
// read the log, the input lock, the music parameter and the game-over object. The checkpoint tag
// is static and must be set before that step. The StageFrame tests cover the references found on
// creation and the ownership of GameManager::instens.
struct Section {
    bool isEnable;
};

// One row of the stage-start table. The fields up to withInputHub shape the scene and the saved
// tag; ran and inputLockedAfter are the results expected after the first frame.
struct StageCase {
    const char* name;
    std::string sectionTag;
    std::vector<std::string> loadTags;  // loadAction entry i runs node "load i"
    std::vector<Section> sections;      // sectionAction entry i runs node "section i"
    int sectionNum;
    bool withInputHub;
    std::vector<std::string> ran;
    bool inputLockedAfter;
};

std::string stageScene(const StageCase& c) {
    Json sections = Json::array();
    Json loads = Json::array();
    std::vector<Json> objects;
    // The index goes into both the node's id and its text, so a logged "section 2" points back to
    // entry 2 of the table. The load actions below work the same way.
    for (size_t i = 0; i < c.sections.size(); ++i) {
        const std::string id = "s" + std::to_string(i);
        sections.push_back({{"actionEvent", ref(id)}, {"isEnable", c.sections[i].isEnable}});
        objects.push_back(node(id, "section " + std::to_string(i)));
    }
    for (size_t i = 0; i < c.loadTags.size(); ++i) {
        const std::string id = "l" + std::to_string(i);
        loads.push_back({{"tag", c.loadTags[i]}, {"action", ref(id)}});
        objects.push_back(node(id, "load " + std::to_string(i)));
    }
    objects.push_back(object("gm", {component("GameManager", {{"sectionNum", c.sectionNum},
                                                               {"sectionAction", sections},
                                                               {"loadAction", loads},
                                                               {"bgmEmitter", ref("music")}})}));
    // The hub starts locked, so an unlocked hub afterwards shows that the stage start released it.
    if (c.withInputHub) objects.push_back(object("hub", {component("MovePoint", {{"isInputLock", true}})}));
    objects.push_back(object("player", {component("PlayerCtrl")}, "PLAYER"));
    // Both parameters start at 1, so a scenechange of 0 after the first frame must have been
    // written by the stage start.
    objects.push_back(music(1, 1));
    objects.push_back(object("ui", {component("UISceneManager", {{"gameOverUI", ref("gameover")}})}));
    // Created active, so finding it inactive later shows that the stage start hid it.
    objects.push_back(object("gameover", {}));
    return scene(objects);
}

TEST(StageStart, RunsTheCheckpointOrTheSectionTheTableNames) {
    // In the first row the tags are B, A, A and the saved tag is A: entry 0 does not match, entry
    // 1 runs, and entry 2 is never reached. Section 0 is enabled there but must stay out, because
    // a matching checkpoint replaces the section start.
    const StageCase cases[] = {
        {"the first load action with the saved tag runs, and no section", "A", {"B", "A", "A"}, {{true}}, 0, true,
         {"load 1"}, true},
        {"an unknown saved tag starts the stage afresh", "Z", {"A"}, {{true}, {true}}, 0, true, {"section 0"}, true},
        {"no saved tag: entry 0 when enabled", "", {"A"}, {{true}, {true}}, 0, true, {"section 0"}, true},
        {"sectionNum 0 with entry 0 disabled runs nothing", "", {}, {{false}, {true}}, 0, true, {}, true},
        {"sectionNum 2 runs entry 2 even when disabled", "", {}, {{true}, {true}, {false}}, 2, true, {"section 2"},
         true},
        {"a sectionNum outside the list runs nothing", "", {}, {{true}}, 3, true, {}, true},
        {"no section actions unlock the input", "", {}, {}, 0, true, {}, false},
        {"tag matching is exact", "a", {"A"}, {{true}}, 0, true, {"section 0"}, true},
    };
    for (const StageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // These are plain TESTs without the StageTest fixture, so the static tag is set for each
        // row here and cleared by hand at the end.
        GameManager::sectionTag = c.sectionTag;
        World world;
        world.load(stageScene(c));
        world.step();
        auto ran = [&world] {
            std::vector<std::string> out;
            const std::string prefix = "액션 발동 : ";
            for (const std::string& t : world.logTexts())
                if (t.rfind(prefix, 0) == 0) out.push_back(t.substr(prefix.size()));
            return out;
        };
        EXPECT_EQ(ran(), c.ran);
        EXPECT_EQ(world.get<MovePoint>("hub").isInputLock, c.inputLockedAfter);
        // The test-mode line must appear exactly when the section list is empty, the same
        // condition that unlocks the input.
        EXPECT_EQ(world.log.contains("테스트모드만 허용합니다"), c.sections.empty());
        EXPECT_FLOAT_EQ(world.get<StudioEventEmitter>("music").getParameter("scenechange"), 0);
        EXPECT_FALSE(world.object("gameover").activeSelf());
        EXPECT_EQ(GameManager::sectionTag, c.sectionTag) << "the stage start never clears the checkpoint";
        // Three more frames must add no further node to the log.
        world.step(3);
        EXPECT_EQ(ran(), c.ran) << "the stage starts once";
    }
    GameManager::sectionTag.clear();
}

TEST(StageStart, SceneWithoutInputHubOnlyWarns) {
    // Tag A has a matching load action, so only the absent hub can explain why nothing runs. The
    // last two fields are not read here.
    StageCase c{"", "A", {"A"}, {{true}}, 0, false, {}, false};
    GameManager::sectionTag = "A";
    World world;
    world.load(stageScene(c));
    world.step();
    GameManager::sectionTag.clear();
    EXPECT_TRUE(world.log.contains("게임매니저만 존재하는 씬"));
    // The warning has to be the last line logged, so the start ends there. The music parameter and
    // the game-over object keep their scene values.
    EXPECT_EQ(world.log.lines().back().level, engine::log::Level::warning);
    EXPECT_FALSE(world.log.containsPart("액션 발동"));
    EXPECT_FLOAT_EQ(world.get<StudioEventEmitter>("music").getParameter("scenechange"), 1);
    EXPECT_TRUE(world.object("gameover").activeSelf());
}

class StageFrame : public StageTest {};

TEST_F(StageFrame, CreationSetsThirtyFramesAndFindsPlayerAndRig) {
    world.load(scene({object("gm", {component("GameManager")}), object("hub", {component("MovePoint")}),
                      object("player", {component("PlayerCtrl")}, "PLAYER"),
                      object("rig", {component("FollowCam")}, "FOLLOWCAM")}));
    EXPECT_EQ(world.engine.time().targetFrameRate(), 30);
    EXPECT_EQ(GameManager::instens.get(), &world.get<GameManager>("gm"));
    EXPECT_EQ(manager().playerTran.get(), &world.object("player").transform());
    EXPECT_EQ(manager().camera.get(), world.object("rig").getComponent<FollowCam>());
    // The manager's own references are checked before any step, the hub's only after the first
    // frame.
    world.step();
    EXPECT_EQ(world.get<MovePoint>("hub").ctrlPlayer.get(), &world.get<PlayerCtrl>("player"));
}

TEST_F(StageFrame, PlayerWithoutPlayerCtrlIsNotHandedToTheInputHub) {
    // The object carries the PLAYER tag but no PlayerCtrl, so finding it by tag is not enough.
    world.load(scene({object("gm", {component("GameManager")}), object("hub", {component("MovePoint")}),
                      object("player", {}, "PLAYER")}));
    world.step();
    EXPECT_TRUE(world.log.contains("게임 매니저에서 플레이어를 넣지 못했어"));
    EXPECT_FALSE(world.get<MovePoint>("hub").ctrlPlayer);
}

TEST_F(StageFrame, InstanceClearsOnlyWhenTheCurrentManagerIsDestroyed) {
    world.load(scene({object("gm", {component("GameManager")}), object("other", {})}));
    GameManager& first = world.get<GameManager>("gm");
    // The newer manager takes over instens as soon as it is added, without a step.
    GameManager& second = world.object("other").addComponent<GameManager>();
    EXPECT_EQ(GameManager::instens.get(), &second);
    // The first manager is no longer the current one, so its destruction must leave instens alone.
    // Clearing without comparing would lose the second manager.
    engine::destroyImmediate(first);
    EXPECT_EQ(GameManager::instens.get(), &second);
    engine::destroyImmediate(second);
    EXPECT_FALSE(GameManager::instens);
}

} // namespace
} // namespace qmr::test
