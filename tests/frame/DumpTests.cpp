// A stage run is deterministic, and its dump shows the manager's run-time lists.
#include "StageScene.h"

#include "scene_io/SceneFile.h"

namespace qmr::test {
namespace {

Json runStage() {
    // Set before the scene loads, so that it is in place when the manager starts and matches the
    // tag of its one loadAction entry. It is static and outlives the World, hence the clear at the
    // end.
    GameManager::sectionTag = "B";
    World world;
    world.load(scene({object("gm", {component("GameManager", {{"loadAction", {{{"tag", "B"}, {"action", ref("b")}}}},
                                                               {"bgmEmitter", ref("music")}})}),
                      object("hub", {component("MovePoint", {{"isInputLock", true}})}),
                      object("player", {component("PlayerCtrl")}, "PLAYER"), node("b", "resume"), music()}));
    world.step(3);
    // Stopping and restarting time between frames puts the manager's stop and start handling into
    // the compared run.
    GameManager::instens->stopTime();
    world.step(2);
    GameManager::instens->startTime();
    world.step(2);
    GameManager::sectionTag.clear();
    return engine::dumpState(world.engine);
}

TEST(StageDump, TheSameStageRunTwiceDumpsTheSame) {
    const Json first = runStage();
    const Json second = runStage();
    EXPECT_EQ(first, second);
    const std::string text = first.dump();
    // Equal dumps would prove little if the lists were left out of both, so the text is searched
    // for them as well.
    EXPECT_NE(text.find("\"stopeMathod\""), std::string::npos);
    EXPECT_NE(text.find("\"firstStart\":true"), std::string::npos);
}

TEST(StageDump, RunTimeListsCannotBeSetFromSceneData) {
    World world;
    // The reference names an object that exists, so the one error is about the field's kind and
    // not a missing target.
    auto errors = world.loadErrors(scene({object("gm", {component("GameManager", {{"stopeMathod", {ref("gm")}}})})}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("callback list"), std::string::npos) << errors[0];
}

} // namespace
} // namespace qmr::test
