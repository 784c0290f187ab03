// Game-flow actions: the slow-motion challenge and its outcomes, stopping time, the game over, the
// checkpoint and scene changes through the hub (or by name without it).
#include "ActionProbes.h"

#include "actions/ActionGameFlow.h"
#include "core/SceneManager.h"
#include "frame/GameManager.h"
#include "frame/StudioEventEmitter.h"
#include "frame/UISceneManager.h"
#include "player/MovePoint.h"
#include "player/PlayerCtrl.h"
#include "save/SaveStore.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace qmr::test {
namespace {

/// A stage frame (manager, music, input hub, player) with `extra` objects.
std::vector<Json> stageObjects(std::vector<Json> extra, bool withManager = true) {
    std::vector<Json> objects;
    if (withManager) {
        objects.push_back(nodeObject("gm", "GameManager", {{"bgmEmitter", ref("music")}}));
        objects.push_back(nodeObject("music", "StudioEventEmitter",
                                     {{"Params", {{{"Name", "scenechange"}, {"Value", 0}}, {{"Name", "dead"}, {"Value", 0}}}}}));
    }
    objects.push_back(nodeObject("movePoint", "MovePoint"));
    Json player = nodeObject("player", "PlayerCtrl");
    player["tag"] = "PLAYER";
    objects.push_back(player);
    for (Json& o : extra) objects.push_back(std::move(o));
    return objects;
}

/// The challenge node "slow" (fields over the defaults) with its outcome junctions "clear" and
/// "fail", and "after" as its successor.
std::vector<Json> challengeObjects(Json fields = Json::object()) {
    fields["clearEvent"] = ref("clear");
    fields["faileEvent"] = ref("fail");
    fields["nextAction"] = next({"after"});
    return {nodeObject("slow", "ActionChangeTimeScale", fields), junction("clear"), junction("fail"), junction("after")};
}

class GameFlow : public ::testing::Test {
public:
    GameFlow() { clean(); }
    ~GameFlow() override { clean(); }
    static void clean() {
        GameManager::sectionTag.clear();
        ActionChangeTimeScale::GameOverCheck.clear();
        RuntimeManager::FSoundList.clear();
    }

    void load(std::vector<Json> extra, bool withManager = true) {
        world.load(graph(stageObjects(std::move(extra), withManager)));
        world.step();
    }
    void run(const char* id) { world.get<ActionEvent>(id).action(); }
    ActionChangeTimeScale& challenge() { return world.get<ActionChangeTimeScale>("slow"); }
    float scale() { return world.engine.time().timeScale(); }
    double now() { return world.engine.time().unscaledTime(); }
    /// Steps until `text` is logged (at most `limit` frames); false when it never is.
    bool stepUntil(const std::string& text, int limit = 300) {
        for (int i = 0; i < limit && !world.log.contains(text); ++i) world.step();
        return world.log.contains(text);
    }

    World world;
};

/// One case of a table, each with a world of its own.
struct GameFlowCase : GameFlow {
    void TestBody() override {}
};

const char* const failLine = "실패 콜백을 합니다";
const char* const clearLine = "해당 구간을 클리어했습니다.";

// ---- the slow-motion challenge ----

TEST_F(GameFlow, ChallengeWithDefaultsSlowsToHalfInASecondFailsAfterAFrameAndEndsAtExactlyOne) {
    load(challengeObjects());
    const double start = now();
    run("slow");
    EXPECT_EQ(runsOf(world, "after"), 1) << "the node chains at once";
    EXPECT_EQ(ActionChangeTimeScale::GameOverCheck.size(), 1u);
    EXPECT_TRUE(GameManager::instens->isTimeCtrl);

    double slowAt = -1, failAt = -1, backAt = -1;
    float previous = scale();
    bool falling = true;
    for (int i = 0; i < 60 && backAt < 0; ++i) {
        world.step();
        const float s = scale();
        ASSERT_GE(s, 0.5f);
        ASSERT_LE(s, 1.0f);
        if (falling) EXPECT_LE(s, previous) << "the scale only falls until it is held";
        else EXPECT_GE(s, previous) << "and only rises after";
        if (slowAt < 0 && s == 0.5f) {
            slowAt = now() - start;
            falling = false;
        }
        if (failAt < 0 && world.log.contains(failLine)) failAt = now() - start;
        if (slowAt >= 0 && s == 1.0f) backAt = now() - start;
        previous = s;
    }
    EXPECT_NEAR(slowAt, 1.0, 0.1);
    EXPECT_NEAR(failAt - slowAt, 1.0 / 30, 0.02) << "held about one frame";
    EXPECT_NEAR(backAt - failAt, 0.2, 0.07);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_EQ(runsOf(world, "fail"), 1);
    EXPECT_EQ(runsOf(world, "clear"), 0);
    EXPECT_TRUE(ActionChangeTimeScale::GameOverCheck.empty());
    EXPECT_FALSE(GameManager::instens->isTimeCtrl);
    EXPECT_FALSE(challenge().isUseTimeCtrl);
}

TEST_F(GameFlow, SecondRunDuringTheHoldClearsOnceAndTheSpentNodeOnlyChainsAfter) {
    load(challengeObjects({{"midDelayTime", 3}}));
    const double start = now();
    run("slow");
    stepTo(world, start + 2);
    ASSERT_EQ(scale(), 0.5f);

    run("slow");
    EXPECT_EQ(runsOf(world, "clear"), 1);
    EXPECT_TRUE(world.log.contains(clearLine));
    EXPECT_TRUE(challenge().isUseTimer);
    world.step(8);
    EXPECT_EQ(scale(), 1.0f) << "the recovery follows at once";
    EXPECT_TRUE(ActionChangeTimeScale::GameOverCheck.empty());

    run("slow");
    run("slow");
    world.step(40);
    EXPECT_EQ(runsOf(world, "after"), 4);
    EXPECT_EQ(runsOf(world, "clear"), 1);
    EXPECT_EQ(runsOf(world, "fail"), 0);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_TRUE(ActionChangeTimeScale::GameOverCheck.empty());
}

TEST_F(GameFlow, RunDuringTheRecoveryOfAFailedChallengeIsNoSuccessAndTheNextRunStartsAgain) {
    load(challengeObjects());
    run("slow");
    ASSERT_TRUE(stepUntil(failLine));
    ASSERT_LT(scale(), 1.0f) << "still recovering";
    run("slow");
    EXPECT_EQ(runsOf(world, "clear"), 0) << "one outcome per challenge";
    EXPECT_FALSE(world.log.contains(clearLine));
    world.step(10);
    ASSERT_EQ(scale(), 1.0f);
    EXPECT_FALSE(challenge().isUseTimer);

    run("slow");
    world.step(3);
    EXPECT_LT(scale(), 1.0f) << "a failed challenge can be started again";
    EXPECT_EQ(ActionChangeTimeScale::GameOverCheck.size(), 1u);
}

TEST_F(GameFlow, TimeStoppedDuringTheSlowDownStaysStoppedAndTheChallengeGoesOnAfterTheRestart) {
    std::vector<Json> objects = challengeObjects();
    objects.push_back(nodeObject("pause", "ActionCallTimeStop", {{"isBgmPause", true}}));
    load(objects);
    auto& music = world.get<StudioEventEmitter>("music");
    run("slow");
    world.step(15);
    const float before = scale();
    ASSERT_LT(before, 1.0f);
    ASSERT_GT(before, 0.5f);

    run("pause");
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_FLOAT_EQ(music.getParameter("dead"), 0.5f);
    for (int i = 0; i < 60; ++i) {
        world.step();
        ASSERT_EQ(scale(), 0.0f) << "the challenge must not restart a stopped game (frame " << i << ")";
    }
    EXPECT_FALSE(world.log.contains(failLine)) << "the challenge does not advance while time is stopped";

    run("pause");
    EXPECT_FLOAT_EQ(scale(), before) << "the restart brings back the slow scale";
    EXPECT_FLOAT_EQ(music.getParameter("dead"), 0);
    const double restarted = now();
    ASSERT_TRUE(stepUntil(failLine));
    EXPECT_NEAR(now() - restarted, 0.5, 0.1) << "the rest of the slow-down and the hold";
    world.step(10);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FALSE(GameManager::instens->isTimeCtrl);
}

TEST(GameFlowOutcome, GameOverDuringTheHoldFailsTheChallengeOnceAndLeavesTimeAsTheGameOverSays) {
    struct Case {
        const char* name;
        bool isStopTime;
        float scaleAfter;
    };
    const Case cases[] = {{"time keeps running", false, 1}, {"time stops", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFlowCase t;
        std::vector<Json> objects = challengeObjects({{"midDelayTime", 3}});
        objects.push_back(nodeObject("over", "ActionGameOver", {{"overType", "Trap"}, {"isStopTime", c.isStopTime}}));
        t.load(objects);
        t.run("slow");
        stepTo(t.world, t.now() + 1.5);
        ASSERT_EQ(t.scale(), 0.5f);

        t.run("over");
        EXPECT_TRUE(t.world.get<PlayerCtrl>("player").isGameOver);
        EXPECT_TRUE(t.world.get<MovePoint>("movePoint").isInputLock);
        EXPECT_TRUE(ActionChangeTimeScale::GameOverCheck.empty()) << "the handler removes itself";
        t.world.step(20);
        EXPECT_EQ(t.world.log.count(failLine), 1);
        EXPECT_EQ(runsOf(t.world, "fail"), 1);
        EXPECT_EQ(runsOf(t.world, "clear"), 0);
        EXPECT_EQ(t.scale(), c.scaleAfter);
        EXPECT_FALSE(GameManager::instens->isTimeCtrl);
        EXPECT_FALSE(t.challenge().isUseTimeCtrl);
    }
}

TEST(GameFlowOutcome, ChallengeThatGoesAwayMidWayRestoresTheScaleAndLeavesNoHandler) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        GameFlowCase t;
        t.load(challengeObjects());
        t.run("slow");
        t.world.step(10);
        ASSERT_LT(t.scale(), 1.0f);
        if (destroy) engine::destroy(t.world.object("slow"));
        else t.world.object("slow").setActive(false);
        t.world.step(2);
        EXPECT_EQ(t.scale(), 1.0f);
        EXPECT_TRUE(ActionChangeTimeScale::GameOverCheck.empty());
        EXPECT_FALSE(GameManager::instens->isTimeCtrl);
        t.world.step(60);
        EXPECT_EQ(t.scale(), 1.0f);
    }
}

TEST(GameFlowOutcome, TunablesOutOfRangeNeverGiveANegativeOrEndlessScale) {
    struct Case {
        const char* name;
        Json fields;
        float lowest;
    };
    const Case cases[] = {
        {"slow scale above 1", {{"endTimeValue", 1.5}}, 0.99f},
        {"negative slow scale", {{"endTimeValue", -0.5}}, 0},
        {"no time to slow down or recover", {{"slowDelayTime", 0}, {"endDelayTime", 0}}, 0.5f},
        {"negative times", {{"slowDelayTime", -1}, {"endDelayTime", -1}}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFlowCase t;
        t.load(challengeObjects(c.fields));
        t.run("slow");
        float lowest = t.scale();
        for (int i = 0; i < 120; ++i) {
            t.world.step();
            const float s = t.scale();
            ASSERT_TRUE(std::isfinite(s));
            ASSERT_LE(s, 1.0f);
            lowest = std::min(lowest, s);
        }
        EXPECT_FLOAT_EQ(lowest, c.lowest);
        EXPECT_EQ(t.scale(), 1.0f);
        EXPECT_EQ(runsOf(t.world, "fail"), 1);
        EXPECT_TRUE(ActionChangeTimeScale::GameOverCheck.empty());
        EXPECT_FALSE(t.world.log.containsPart("Time scale")) << "no scale was refused";
    }
}

TEST_F(GameFlow, BalanceValuesAddressTheFourTuningsAndTheHoldTakesTheTunedTime) {
    load(challengeObjects());
    ActionChangeTimeScale& node = challenge();
    I_BalanceTagDelay& tunable = node;
    const char* const names[] = {"endTimeValue", "slowDelayTime", "midDelayTime", "endDelayTime"};
    const float designed[] = {0.5f, 1, 0, 0.2f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tunable.getValue(names[i]), designed[i]) << names[i];
    EXPECT_EQ(tunable.getValue("other"), -1);
    EXPECT_EQ(tunable.getValue(""), -1);
    tunable.setBalanceTagDelay("other", 9);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tunable.getValue(names[i]), designed[i]) << "an unknown name changes nothing";

    tunable.setBalanceTagDelay("midDelayTime", 3);
    EXPECT_EQ(node.midDelayTime, 3);
    run("slow");
    const double start = now();
    ASSERT_TRUE(stepUntil(failLine));
    EXPECT_NEAR(now() - start, 1 + 3, 0.15);
}

// ---- stopping time ----

TEST_F(GameFlow, TimeStopToggleStopsTimeThenStartsItAgain) {
    load({nodeObject("pause", "ActionCallTimeStop", {{"nextAction", next({"after"})}, {"nextStyle", "recall"}}),
          junction("after")});
    auto& pause = world.get<ActionCallTimeStop>("pause");
    run("pause");
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_TRUE(pause.isUseCheck);
    EXPECT_TRUE(pause.isTimeStop);
    run("pause");
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FALSE(pause.isUseCheck);
    EXPECT_EQ(runsOf(world, "after"), 2);
}

TEST_F(GameFlow, TimeStopToggleWithoutAManagerOnlyTogglesAndChains) {
    load({nodeObject("pause", "ActionCallTimeStop", {{"nextAction", next({"after"})}}), junction("after")}, false);
    run("pause");
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_TRUE(world.get<ActionCallTimeStop>("pause").isUseCheck);
    EXPECT_EQ(runsOf(world, "after"), 1);
}

// ---- the game over ----

TEST_F(GameFlow, GameOverWithoutAPlayerIsLoggedStillStopsTimeAndChains) {
    load({nodeObject("over", "ActionGameOver", {{"overType", "Trap"}, {"isStopTime", true}, {"nextAction", next({"after"})}}),
          junction("after")});
    engine::destroy(world.object("player"));
    world.step();
    run("over");
    EXPECT_TRUE(world.log.containsPart("ActionGameOver finds no PlayerCtrl"));
    EXPECT_EQ(scale(), 0.0f);
    EXPECT_TRUE(world.get<MovePoint>("movePoint").isInputLock);
    EXPECT_EQ(runsOf(world, "after"), 1);
}

TEST_F(GameFlow, SectionTagWithoutTheHubSetsTheCheckpointForThisRunOnly) {
    load({nodeObject("section", "ActionChangeSectionTag", {{"sectionTag", "B"}, {"nextAction", next({"after"})}}),
          junction("after")});
    run("section");
    EXPECT_EQ(GameManager::sectionTag, "B");
    EXPECT_FALSE(engine::SaveStore::current().exists("saveDataStage"));
    EXPECT_TRUE(world.log.containsPart("no stage to save the checkpoint B for"));
    EXPECT_EQ(runsOf(world, "after"), 1);
}

// ---- with the hub: a small game of a first scene, the loader scene and stages ----

void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

/// A stage scene: the frame, a fresh start ("fresh") and a resume at section "B" ("resume B"),
/// with `extra` objects.
std::string stageScene(const std::string& name, std::vector<Json> extra = {}) {
    Json frame = nodeObject("gm", "GameManager",
                            {{"bgmEmitter", ref("music")},
                             {"sectionAction", {{{"isEnable", true}, {"actionEvent", ref("fresh")}}}},
                             {"loadAction", {{{"tag", "B"}, {"action", ref("resume B")}}}}});
    extra.push_back(junction("fresh"));
    extra.push_back(junction("resume B"));
    std::vector<Json> objects = stageObjects(std::move(extra));
    objects[0] = frame;
    return Json{{"scene", name}, {"objects", objects}}.dump();
}

class FlowGame : public GameFlow {
public:
    /// Installs the game with `stages` (name, scene JSON) and loads the first scene, whose hub
    /// restarts a game over through "restart" (a reload of the current stage). Without `hub` the
    /// first scene is left out.
    void start(std::vector<std::pair<std::string, std::string>> stages, bool hub = true) {
        Json h = nodeObject("ui", "UISceneManager", {{"gameData", {{"asset", "GameData"}}}, {"deathFadeAction", ref("restart")}});
        h["children"] = {nodeObject("restart", "ActionChangeScene", {{"isThis", true}})};
        stages.insert(stages.begin(), {"SceneLoderNew", Json{{"scene", "SceneLoderNew"}, {"objects", Json::array()}}.dump()});
        stages.insert(stages.begin(), {"Start", Json{{"scene", "Start"}, {"objects", {h}}}.dump()});
        Json project = {{"scenes", Json::array()}, {"tags", {"PLAYER"}}};
        for (const auto& [name, json] : stages) {
            project["scenes"].push_back(name);
            writeFile(content.path / "scenes" / (name + ".json"), json);
        }
        const Json names = {{{"key", "TEMPLE"}, {"value", "TEMPLE"}}, {{"key", "MUSEUM"}, {"value", "MUSEUM"}}};
        writeFile(content.path / "project.json", project.dump());
        writeFile(content.path / "assets" / "GameData.json",
                  Json{{"type", "GameData"}, {"fields", {{"stageName", names}}}}.dump());
        ASSERT_TRUE(world.installContent(content.path));
        if (hub) {
            ASSERT_NE(world.engine.scenes().loadSceneNow("Start"), nullptr);
        }
    }
    /// Loads `name` as the only stage, as the hub's change would, and runs its first frame.
    void enter(const std::string& name) {
        ASSERT_NE(world.engine.scenes().loadSceneNow(name), nullptr);
        world.step();
    }
    UISceneManager& hub() { return *UISceneManager::instens; }
    std::string activeScene() { return world.engine.scenes().activeScene()->name(); }
    /// Releases the change waiting in the loader scene, as the loader's scene data does, and steps
    /// until the target stands.
    bool finishChange() {
        if (!stepUntil(world.log.containsPart("중간씬 시작") ? "중간씬 끝" : "이전씬 끝")) return false;
        hub().uiActive(true, {UIKind::NextScene});
        return stepUntil("다음씬 끝");
    }

    TempFolder content;
};

TEST_F(FlowGame, SectionTagIsSavedUnderTheStageItContinues) {
    struct Case {
        const char* name;
        StageNum stage;
        const char* key;
    };
    const Case cases[] = {{"a stage", StageNum::TEMPLE, "saveDataStage?tag=TEMPLE"},
                          {"a stage continuing the pyramid", StageNum::Real_PYRAMID, "saveDataStage?tag=PYRAMID"}};
    start({{"TEMPLE", stageScene("TEMPLE", {nodeObject("section", "ActionChangeSectionTag", {{"sectionTag", "B"}})})}});
    enter("TEMPLE");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameManager::sectionTag.clear();
        hub().thisStage = c.stage;
        run("section");
        EXPECT_EQ(GameManager::sectionTag, "B");
        EXPECT_EQ(engine::SaveStore::current().load<std::string>(c.key), "B");
    }
}

TEST_F(FlowGame, GameOverRestartsTheStageAtItsCheckpointThroughTheHubsDeathRestart) {
    start({{"TEMPLE", stageScene("TEMPLE", {nodeObject("section", "ActionChangeSectionTag",
                                                       {{"sectionTag", "B"}, {"nextAction", next({"over"})}}),
                                            nodeObject("over", "ActionGameOver", {{"overType", "Trap"}, {"isStopTime", true}})})}});
    enter("TEMPLE");
    ASSERT_EQ(runsOf(world, "fresh"), 1);
    run("section");
    EXPECT_EQ(scale(), 0.0f) << "the game over stops time";
    EXPECT_TRUE(world.get<PlayerCtrl>("player").isGameOver);

    ASSERT_TRUE(stepUntil("이전씬 시작TEMPLE", 30)) << "the restart comes after 0.5 s of real time";
    ASSERT_TRUE(finishChange());
    world.step();
    EXPECT_EQ(activeScene(), "TEMPLE");
    EXPECT_EQ(runsOf(world, "resume B"), 1) << "the reloaded stage resumes at the checkpoint";
    EXPECT_EQ(runsOf(world, "fresh"), 1);
    EXPECT_EQ(scale(), 1.0f);
    EXPECT_FALSE(world.get<PlayerCtrl>("player").isGameOver);
}

struct FlowGameCase : FlowGame {
    void TestBody() override {}
};

TEST(FlowGameChange, SceneChangeInAStageGoesThroughTheManagerOnceWhateverTheRequests) {
    struct Case {
        const char* name;
        Json fields;
        const char* change;  // the one change's first line
        const char* target;
    };
    const Case cases[] = {
        {"plain", {{"sceneName", "MUSEUM"}}, "이전씬 시작MUSEUM", "MUSEUM"},
        {"this stage", {{"sceneName", "MUSEUM"}, {"isThis", true}}, "이전씬 시작TEMPLE", "TEMPLE"},
        {"held first", {{"sceneName", "MUSEUM"}, {"isUnTimeStop", true}}, "중간씬 시작MUSEUM", "MUSEUM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowGameCase t;
        Json fields = c.fields;
        fields["nextAction"] = next({"after"});
        t.start({{"TEMPLE", stageScene("TEMPLE", {nodeObject("change", "ActionChangeScene", fields), junction("after")})},
                 {"MUSEUM", stageScene("MUSEUM")}});
        t.enter("TEMPLE");
        t.run("change");
        World& w = t.world;
        EXPECT_EQ(runsOf(w, "after"), 1);
        EXPECT_EQ(w.log.count(c.change), 1);
        EXPECT_EQ(w.log.containsPart("이전씬 시작") + w.log.containsPart("중간씬 시작"), 1) << "exactly one change";
        ASSERT_TRUE(t.finishChange());
        EXPECT_EQ(t.activeScene(), c.target);
    }
}

TEST_F(FlowGame, SceneChangeWhileAnotherRunsIsIgnoredAndStillChains) {
    start({{"TEMPLE", stageScene("TEMPLE", {nodeObject("change", "ActionChangeScene",
                                                       {{"sceneName", "TEMPLE"}, {"nextAction", next({"after"})}}),
                                            junction("after")})},
           {"MUSEUM", stageScene("MUSEUM")}});
    enter("TEMPLE");
    hub().changeSceneLoad(StageNum::MUSEUM, false);
    run("change");
    EXPECT_EQ(runsOf(world, "after"), 1);
    EXPECT_EQ(hub().ThisStage(), StageNum::MUSEUM);
    EXPECT_FALSE(world.log.containsPart("이전씬 시작TEMPLE"));
    ASSERT_TRUE(finishChange());
    EXPECT_EQ(activeScene(), "MUSEUM");
}

TEST_F(FlowGame, SceneChangeOutsideAStageAsksTheHubAndSetsTheHintWait) {
    const std::string menu =
        Json{{"scene", "MENU"},
             {"objects", {nodeObject("change", "ActionChangeScene", {{"sceneName", "TEMPLE"}, {"isUnTimeStop", true}})}}}
            .dump();
    start({{"MENU", menu}, {"TEMPLE", stageScene("TEMPLE")}});
    enter("MENU");
    run("change");
    EXPECT_EQ(hub().nexthintTime, 1);
    EXPECT_TRUE(world.log.contains("힌트 시간 변경합니다 : 1"));
    EXPECT_EQ(world.log.count("중간씬 시작TEMPLE"), 1);
    EXPECT_FALSE(world.log.containsPart("이전씬 시작"));
    ASSERT_TRUE(finishChange());
    EXPECT_EQ(activeScene(), "TEMPLE");
}

TEST(FlowGameChange, SceneChangeWithoutTheHubLoadsByName) {
    struct Case {
        const char* name;
        Json fields;
        const char* target;
    };
    const Case cases[] = {{"the active scene", {{"isThis", true}, {"stringName", "MUSEUM"}}, "TEMPLE"},
                          {"a named scene", {{"stringName", "MUSEUM"}}, "MUSEUM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlowGameCase t;
        t.start({{"TEMPLE", stageScene("TEMPLE", {nodeObject("change", "ActionChangeScene", c.fields)})},
                 {"MUSEUM", stageScene("MUSEUM")}},
                false);
        t.enter("TEMPLE");
        engine::Ref<engine::GameObject> before = &t.world.object("fresh");
        t.run("change");
        EXPECT_EQ(t.world.get<ActionChangeScene>("change").thisScene, "TEMPLE");
        t.world.step(3);
        EXPECT_FALSE(before) << "the old scene is gone";
        EXPECT_EQ(t.activeScene(), c.target);
        EXPECT_EQ(runsOf(t.world, "fresh"), 2);
    }
}

} // namespace
} // namespace qmr::test
