// The default hooks of a node: what a node wired to a phase it does not handle does.
#include "ActionGraph.h"

#include "frame/GameObjectParent.h"

namespace qmr::test {
namespace {

TEST(NodeHooks, UnhandledPhasesLogTheNoteAndTheObject) {
    World world;
    world.load(graph({junction("door", {{"CONTENTS", "left door"}, {"nextAction", next({"a"})}}), junction("a")}));
    ActionEvent& door = *world.object("door").getComponent<ActionEvent>();
    // CONTENTS comes first and the object's name last, so they differ here to tell them apart.
    const std::string line = "left door : 설정되어잇는 액션이없습니다 : door";
    door.startPos({1, 2, 3});
    door.ingPos({});
    door.endPos({});
    door.focusOutAction();
    door.actionStop();
    // One line for each of the five calls above; the arguments leave no trace in it.
    EXPECT_EQ(world.log.count(line), 5);
    door.targetChange(&world.object("a").transform());
    door.playerChange(nullptr);
    // These two hooks log a fixed text without the object's name, and a null player is accepted.
    EXPECT_EQ(world.log.count("이 액션은 타겟 변동이 없습니다"), 2);
    EXPECT_TRUE(trace(world).empty()) << "none of them runs the node";

    EXPECT_EQ(door.inputJoyBtn(1, JoyState::RotateBox, nullptr), JoyState::RotateBox);
    // The default hands the vector back unchanged, so y stays 5.
    const engine::Vector3 v = door.setVector3({4, 5, 6});
    EXPECT_FLOAT_EQ(v.y, 5);
}

TEST(NodeHooks, EveryWayOfRunningANodeRunsItsChain) {
    World world;
    world.load(graph({junction("root", {{"nextAction", next({"a"})}}), junction("a")}));
    ActionEvent& root = *world.object("root").getComponent<ActionEvent>();
    root.actionTarget(&world.object("a").transform());
    root.action(&root, 3);
    // Reaches the node by method name through its object and must run the same chain as the direct
    // calls.
    world.object("root").sendMessage("action");
    // Three runs, each "root" before "a": the target, sender and number passed above change
    // nothing.
    EXPECT_EQ(trace(world), (std::vector<std::string>{"root", "a", "root", "a", "root", "a"}));
}

TEST(NodeHooks, ActionChangeOnAKindWithoutActionsOnlyLogs) {
    World world;
    world.load(graph({nodeObject("plain", "GameObjectParent"), junction("a")}));
    // The action offered is not taken over; this kind just logs that it has nothing to change.
    world.object("plain").getComponent<GameObjectParent>()->changeAction("x", world.object("a").getComponent<ActionEvent>());
    EXPECT_TRUE(world.log.contains("이것은 액션 변경 장치가 없습니다"));
}

} // namespace
} // namespace qmr::test
