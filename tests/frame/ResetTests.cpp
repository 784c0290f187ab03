// The full reset to the first scene and the two developer reloads of the active scene.
#include "StageScene.h"

#include "core/SceneManager.h"
#include "frame/UISceneManager.h"

#include <memory>

namespace qmr::test {
namespace {

/// Knows the scenes "Hub" and "Stage"; each load makes one object named "<scene> loaded".
class TwoScenes : public engine::SceneSource {
public:
    // An unknown name reports an error and returns null, so a scene outside "Hub" and "Stage"
    // yields no prepared scene for instantiate to work on.
    std::unique_ptr<engine::PreparedScene> prepare(const std::string& name, std::vector<std::string>& errors) override {
        if (name != "Hub" && name != "Stage") {
            errors.push_back("no scene " + name);
            return nullptr;
        }
        auto prepared = std::make_unique<engine::PreparedScene>();
        prepared->name = name;
        return prepared;
    }
    bool instantiate(const engine::PreparedScene& prepared, engine::Scene& into, std::vector<std::string>&) override {
        // The marker object is the only content a scene from this source gets, which makes "Hub
        // loaded" or "Stage loaded" a proof that the scene came through the scene manager.
        into.createObject(prepared.name + " loaded");
        return true;
    }
};

class Reset : public StageTest {
protected:
    // The source and the build list go in before the stage, since the resets under test load by
    // them; "Hub" stands first in the list and is the scene the full reset must reach. The stage
    // itself is built from Json by world.load, not by TwoScenes, so it carries no marker. The
    // music emitter is listed by hand after the first step, to give a reset something to stop.
    void loadStage(std::vector<Json> extra = {}) {
        world.engine.scenes().setSource(std::make_unique<TwoScenes>());
        world.engine.scenes().setBuildList({"Hub", "Stage"});
        std::vector<Json> objects = {
            object("gm", {component("GameManager", {{"gameOverAction", ref("over")}, {"bgmEmitter", ref("music")}})}),
            node("over", "game over"), music()};
        for (Json& o : extra) objects.push_back(std::move(o));
        world.load(scene(objects, "Stage"));
        world.step();
        RuntimeManager::FSoundList.push_back(&world.get<StudioEventEmitter>("music"));
    }
    // Right after loadStage this is false for "Stage" too, although a stage stands, so a true
    // result means that the scene was loaded again.
    bool loaded(const char* sceneName) { return engine::GameObject::find(std::string(sceneName) + " loaded"); }
};

TEST_F(Reset, FullResetStopsSoundRestartsTimeClearsTheCheckpointAndLoadsTheFirstScene) {
    loadStage();
    GameManager::sectionTag = "A";
    // Time is stopped first so that the time scale of 1 expected below can only come from the
    // reset.
    manager().stopTime();
    manager().resetAllCall();
    // Sounds, the game over action, time and the checkpoint are checked before any step: they must
    // be done within the call, while the scene itself changes only in the step that follows.
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());
    EXPECT_EQ(ran(), (std::vector<std::string>{"game over"}));
    EXPECT_FLOAT_EQ(timeScale(), 1);
    EXPECT_TRUE(GameManager::sectionTag.empty());
    EXPECT_TRUE(world.log.contains("1번 스테이지로 이동합니다"));
    world.step();
    EXPECT_TRUE(loaded("Hub"));
    EXPECT_FALSE(GameManager::instens) << "the stage and its manager are gone";
}

TEST_F(Reset, FullResetIsRefusedWhileTheHubChangesScenes) {
    // The hub's flag is set straight from the scene data, so the refusal is tested without running
    // a real scene change.
    loadStage({object("ui", {component("UISceneManager", {{"isSceneChange", true}})})});
    GameManager::sectionTag = "A";
    manager().resetAllCall();
    world.step();
    EXPECT_TRUE(world.log.containsPart("the full reset is refused"));
    EXPECT_EQ(GameManager::sectionTag, "A");
    EXPECT_FALSE(RuntimeManager::FSoundList.empty());
    EXPECT_FALSE(loaded("Hub"));
    EXPECT_TRUE(ran().empty());
}

TEST_F(Reset, HeldReloadWaitsScaledTimeThenActivatesOnceReady) {
    loadStage();
    manager().deathResetGameCall();
    // The second call comes before any step, so the first one must have set its guard at once. The
    // log count of 1 and the single "game over" both show that the second call did nothing.
    manager().deathResetGameCall();
    EXPECT_EQ(world.log.count("테스트용으로 로딩합니다."), 1) << "a second request while reloading is ignored";
    EXPECT_EQ(ran(), (std::vector<std::string>{"game over"}));
    EXPECT_TRUE(manager().isSceneChange);
    EXPECT_TRUE(RuntimeManager::FSoundList.empty());

    // The wait is scaled: stopped time holds it.
    world.engine.time().setTimeScale(0);
    // Thirty steps at time scale 0 add no scaled time, so the routine never gets as far as
    // starting its load and asy stays null.
    world.step(30);
    EXPECT_FALSE(manager().asy);
    world.engine.time().setTimeScale(1);

    bool sawHeld = false;
    // The loop ends when the stage's manager is gone or after 30 frames, whichever comes first.
    // Inside it, instens is tested again after the step and before manager() is used, because that
    // very step may have replaced the scene.
    for (int frame = 0; frame < 30 && GameManager::instens; ++frame) {
        world.step();
        if (GameManager::instens && manager().asy && !manager().asy->isDone() &&
            manager().asy->progress() >= 0.9f)
            sawHeld = true;
    }
    EXPECT_TRUE(sawHeld) << "the load waits at 0.9 until the routine lets it activate";
    EXPECT_TRUE(loaded("Stage"));
    EXPECT_FALSE(GameManager::instens);
}

TEST_F(Reset, PlainReloadLoadsTheActiveSceneAfterItsWait) {
    loadStage();
    manager().resetGameCall();
    EXPECT_TRUE(world.log.contains("이전 씬 로드 방식 이거 쓰면 버그임"));
    EXPECT_TRUE(manager().isSceneChange);
    // The two blocks of ten steps bracket the wait: after 10 steps it must still be running, after
    // 20 it must be over and the scene loaded.
    world.step(10);
    EXPECT_FALSE(loaded("Stage")) << "0.4 s have not passed";
    world.step(10);
    EXPECT_TRUE(loaded("Stage"));
    EXPECT_FALSE(GameManager::instens);
}

} // namespace
} // namespace qmr::test
